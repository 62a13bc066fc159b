// The mounted folder over FUSE 3's path interface, one request at a time:
// the folder's answers come from one volume, which is no place for two
// readers at once. Files written into the folder are held here until they
// are closed, and only then handed over whole.
#include "platform/FolderMount.h"

#if ZXFT_HAVE_FUSE
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zxft {

#if ZXFT_HAVE_FUSE

namespace {

// The longest file taken into the folder: far beyond any tape a zonari
// holds, and short of what would fill the memory of a small machine.
constexpr std::size_t kLongestNewFile = 64u << 20;

struct Served {
    MountedFolder* folder = nullptr;
    MountRequest request;
    struct timespec times {};
    uid_t uid = 0;
    gid_t gid = 0;
    // A read-only folder needs no open, flush or release of a file: the
    // kernel then opens its files itself, a file read costing one round
    // trip instead of three (for kernels that can; the first open asks).
    bool openInKernel = false;
    // The files being written, by path, until they are closed; stored once
    // handed to the folder.
    struct NewFile {
        std::vector<uint8_t> bytes;
        bool stored = false;
    };
    std::map<std::string, NewFile> open;
};

Served& The() { return *static_cast<Served*>(fuse_get_context()->private_data); }

std::string Relative(const char* path) {
    std::string p = path;
    while (!p.empty() && p.front() == '/') p.erase(p.begin());
    return p;
}

int ErrorOf(MountAnswer a) {
    switch (a) {
        case MountAnswer::Ok: return 0;
        case MountAnswer::NotFound: return -ENOENT;
        case MountAnswer::NotPermitted: return -EPERM;
        case MountAnswer::ReadOnly: return -EROFS;
        case MountAnswer::Failed: return -EIO;
        case MountAnswer::NoSpace: return -ENOSPC;
        case MountAnswer::NoAttribute: return -ENODATA;
    }
    return -EIO;
}

void Fill(struct stat* st, const MountEntry& e) {
    Served& s = The();
    std::memset(st, 0, sizeof *st);
    st->st_uid = s.uid;
    st->st_gid = s.gid;
    st->st_atim = st->st_mtim = st->st_ctim = s.times;
    if (e.folder) {
        st->st_mode = S_IFDIR | (e.writable ? 0755 : 0555);
        st->st_nlink = 2;
    } else {
        st->st_mode = S_IFREG | (e.writable ? 0644 : 0444);
        st->st_nlink = 1;
        st->st_size = static_cast<off_t>(e.size);
        st->st_blocks = static_cast<blkcnt_t>((e.size + 511) / 512);
    }
}

int GetAttr(const char* path, struct stat* st, struct fuse_file_info*) {
    Served& s = The();
    const std::string p = Relative(path);
    if (auto it = s.open.find(p); it != s.open.end()) {
        Fill(st, MountEntry{p, false, it->second.bytes.size(), true});
        return 0;
    }
    MountEntry e;
    const MountAnswer a = s.folder->Look(p, e);
    if (a != MountAnswer::Ok) return ErrorOf(a);
    Fill(st, e);
    return 0;
}

int ReadDir(const char* path, void* buf, fuse_fill_dir_t filler, off_t offset,
            struct fuse_file_info*, enum fuse_readdir_flags) {
    Served& s = The();
    const std::string p = Relative(path);
    std::vector<MountEntry> entries;
    const MountAnswer a = s.folder->List(p, entries);
    if (a != MountAnswer::Ok) return ErrorOf(a);
    // Files still being written are there to be seen, as in any folder.
    const std::string prefix = p.empty() ? "" : p + "/";
    for (const auto& [name, file] : s.open) {
        if (name.compare(0, prefix.size(), prefix) != 0 || name.find('/', prefix.size()) != std::string::npos)
            continue;
        entries.push_back(MountEntry{name.substr(prefix.size()), false, file.bytes.size(), true});
    }
    // Each entry with its attributes and the place after it: the kernel then
    // keeps the entries of a listing and looks none of them up again.
    const std::size_t first = offset > 0 ? static_cast<std::size_t>(offset) : 0;
    for (std::size_t i = first; i < entries.size() + 2; ++i) {
        const off_t next = static_cast<off_t>(i + 1);
        if (i < 2) {
            if (filler(buf, i == 0 ? "." : "..", nullptr, next, static_cast<fuse_fill_dir_flags>(0))) break;
            continue;
        }
        struct stat st;
        Fill(&st, entries[i - 2]);
        if (filler(buf, entries[i - 2].name.c_str(), &st, next, FUSE_FILL_DIR_PLUS)) break;
    }
    return 0;
}

int Open(const char* path, struct fuse_file_info* fi) {
    Served& s = The();
    // Its answer for every later open: success, the cache kept (a
    // read-only folder never changes), no flush and no release.
    if (s.openInKernel) return -ENOSYS;
    const std::string p = Relative(path);
    if (s.open.count(p)) return 0;
    MountEntry e;
    const MountAnswer a = s.folder->Look(p, e);
    if (a != MountAnswer::Ok) return ErrorOf(a);
    if ((fi->flags & O_ACCMODE) != O_RDONLY) return s.request.writable ? -EPERM : -EROFS;
    // The bytes of a file never change under an open reader but by an
    // import or erase in this same process, which the cache would hide.
    fi->keep_cache = 1;
    // Nothing is stored when a reader closes: no round trip for it.
    fi->noflush = 1;
    return 0;
}

int Create(const char* path, mode_t, struct fuse_file_info*) {
    Served& s = The();
    const std::string p = Relative(path);
    const MountAnswer a = s.folder->MayCreate(p);
    if (a != MountAnswer::Ok) return ErrorOf(a);
    s.open[p] = {};
    return 0;
}

int Read(const char* path, char* buf, size_t size, off_t offset, struct fuse_file_info*) {
    Served& s = The();
    const std::string p = Relative(path);
    if (offset < 0) return -EINVAL;
    if (auto it = s.open.find(p); it != s.open.end()) {
        const auto& bytes = it->second.bytes;
        if (static_cast<uint64_t>(offset) >= bytes.size()) return 0;
        const std::size_t n = std::min<std::size_t>(size, bytes.size() - offset);
        std::memcpy(buf, bytes.data() + offset, n);
        return static_cast<int>(n);
    }
    std::size_t got = 0;
    const MountAnswer a = s.folder->Read(p, static_cast<uint64_t>(offset),
                                         reinterpret_cast<uint8_t*>(buf), size, got);
    if (a != MountAnswer::Ok) return ErrorOf(a);
    return static_cast<int>(got);
}

int Write(const char* path, const char* buf, size_t size, off_t offset, struct fuse_file_info*) {
    Served& s = The();
    auto it = s.open.find(Relative(path));
    if (it == s.open.end() || it->second.stored) return s.request.writable ? -EPERM : -EROFS;
    if (offset < 0 || static_cast<uint64_t>(offset) + size > kLongestNewFile) return -EFBIG;
    auto& bytes = it->second.bytes;
    if (bytes.size() < offset + size) bytes.resize(offset + size);
    std::memcpy(bytes.data() + offset, buf, size);
    return static_cast<int>(size);
}

int Truncate(const char* path, off_t length, struct fuse_file_info*) {
    Served& s = The();
    auto it = s.open.find(Relative(path));
    if (it == s.open.end() || it->second.stored) return s.request.writable ? -EPERM : -EROFS;
    if (length < 0 || static_cast<uint64_t>(length) > kLongestNewFile) return -EFBIG;
    it->second.bytes.resize(static_cast<std::size_t>(length));
    return 0;
}

// The file is whole once closed: it goes to the folder then, and a refusal
// is the close's. close(2) hears flush's answer, not release's, so the file
// is stored at the first flush that finds bytes in it; a flush before any
// (the shell closing a duplicate of the descriptor it redirects) stores
// nothing, and release stores what no flush did.
int Store(const std::string& path, Served::NewFile& file) {
    file.stored = true;
    return ErrorOf(The().folder->Store(path, file.bytes));
}

int FlushFile(const char* path, struct fuse_file_info*) {
    Served& s = The();
    // Nothing is ever stored: the kernel stops asking.
    if (s.openInKernel) return -ENOSYS;
    const std::string p = Relative(path);
    auto it = s.open.find(p);
    if (it == s.open.end() || it->second.stored || it->second.bytes.empty()) return 0;
    return Store(p, it->second);
}

int Release(const char* path, struct fuse_file_info*) {
    Served& s = The();
    const std::string p = Relative(path);
    auto it = s.open.find(p);
    if (it == s.open.end()) return 0;
    if (!it->second.stored) Store(p, it->second);
    s.open.erase(it);
    return 0;
}

int Unlink(const char* path) {
    Served& s = The();
    const std::string p = Relative(path);
    if (auto it = s.open.find(p); it != s.open.end()) {
        s.open.erase(it);
        return 0;
    }
    return ErrorOf(s.folder->Remove(p));
}

int Refuse() { return The().request.writable ? -EPERM : -EROFS; }
int MkDir(const char*, mode_t) { return Refuse(); }
int RmDir(const char*) { return Refuse(); }
int Rename(const char*, const char*, unsigned int) { return Refuse(); }
int Chmod(const char*, mode_t, struct fuse_file_info*) { return Refuse(); }
int Chown(const char*, uid_t, gid_t, struct fuse_file_info*) { return Refuse(); }
int Symlink(const char*, const char*) { return Refuse(); }
int Link(const char*, const char*) { return Refuse(); }
int Utimens(const char* path, const struct timespec[2], struct fuse_file_info*) {
    // cp -p and touch set times; a file being written takes them silently.
    return The().open.count(Relative(path)) ? 0 : Refuse();
}

int StatFs(const char*, struct statvfs* st) {
    const MountSpace space = The().folder->Space();
    std::memset(st, 0, sizeof *st);
    st->f_bsize = st->f_frsize = space.blockSize;
    st->f_blocks = space.blocks;
    st->f_bfree = st->f_bavail = space.freeBlocks;
    st->f_files = space.files;
    st->f_namemax = 255;
    return 0;
}

// Both answers: the length the caller must give when it gives none.
int Answer(const std::string& value, char* out, size_t size) {
    if (size == 0) return static_cast<int>(value.size());
    if (value.size() > size) return -ERANGE;
    std::memcpy(out, value.data(), value.size());
    return static_cast<int>(value.size());
}

int GetXattr(const char* path, const char* name, char* value, size_t size) {
    std::string text;
    const MountAnswer a = The().folder->Attribute(Relative(path), name, text);
    if (a != MountAnswer::Ok) return ErrorOf(a);
    return Answer(text, value, size);
}

int ListXattr(const char* path, char* list, size_t size) {
    std::vector<std::string> names;
    const MountAnswer a = The().folder->AttributeNames(Relative(path), names);
    if (a != MountAnswer::Ok) return ErrorOf(a);
    std::string all;
    for (const std::string& n : names) all += n + '\0';
    return Answer(all, list, size);
}

int SetXattr(const char*, const char*, const char*, size_t, int) { return Refuse(); }

void* Init(struct fuse_conn_info* conn, struct fuse_config* cfg) {
    Served& s = The();
    // The system refuses writes into a read-only mount before asking.
    s.openInKernel = !s.request.writable && (conn->capable & FUSE_CAP_NO_OPEN_SUPPORT) != 0;
    // A file, once shown, keeps its name and size until it is removed
    // through this folder, which the kernel sees; so the kernel may keep
    // what it was told. A name it was told is missing may appear by an
    // import into another folder (a tape's files go where their names say),
    // so that answer is never kept.
    cfg->use_ino = 0;
    cfg->entry_timeout = 60;
    cfg->attr_timeout = 60;
    cfg->negative_timeout = 0;
    return fuse_get_context()->private_data;
}

void Destroy(void* data) { static_cast<Served*>(data)->folder->Flush(); }

}  // namespace

bool FolderMountBuiltIn() { return true; }

MountRun ServeFolder(MountedFolder& folder, const MountRequest& request) {
    MountRun run;
    Served served;
    served.folder = &folder;
    served.request = request;
    served.uid = ::getuid();
    served.gid = ::getgid();
    struct stat st;
    if (::stat(request.source.c_str(), &st) == 0) served.times = st.st_mtim;

    struct fuse_operations ops {};
    ops.getattr = GetAttr;
    ops.readdir = ReadDir;
    ops.open = Open;
    ops.create = Create;
    ops.read = Read;
    ops.write = Write;
    ops.truncate = Truncate;
    ops.flush = FlushFile;
    ops.release = Release;
    ops.unlink = Unlink;
    ops.mkdir = MkDir;
    ops.rmdir = RmDir;
    ops.rename = Rename;
    ops.chmod = Chmod;
    ops.chown = Chown;
    ops.symlink = Symlink;
    ops.link = Link;
    ops.utimens = Utimens;
    ops.statfs = StatFs;
    ops.getxattr = GetXattr;
    ops.listxattr = ListXattr;
    ops.setxattr = SetXattr;
    ops.init = Init;
    ops.destroy = Destroy;

    // The options a user would give fusermount3: the source as the mount
    // table's name, read-only unless asked.
    std::vector<std::string> words = {"zxft", "-o", "fsname=" + request.source, "-o",
                                      "subtype=zxft"};
    if (!request.writable) words.insert(words.end(), {"-o", "ro"});
    if (::getuid() == 0) words.insert(words.end(), {"-o", "allow_other", "-o", "default_permissions"});
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    struct fuse_args args = FUSE_ARGS_INIT(static_cast<int>(argv.size()), argv.data());

    struct fuse* fuse = fuse_new(&args, &ops, sizeof ops, &served);
    // fuse_new keeps what it needs of the options; the copies it made of
    // them are the caller's to free.
    fuse_opt_free_args(&args);
    if (!fuse) {
        run.error = "the FUSE library refused its options";
        return run;
    }
    // The served process leaves the current folder: the mount point is
    // named in full, also for the unmount at the end.
    char* full = ::realpath(request.folder.c_str(), nullptr);
    const std::string folderPath = full ? full : request.folder;
    std::free(full);
    if (fuse_mount(fuse, folderPath.c_str()) != 0) {
        run.error = "cannot mount on " + request.folder + " (is /dev/fuse there, and the folder empty?)";
        fuse_destroy(fuse);
        return run;
    }
    // In the background the caller returns now: fuse_daemonize ends it once
    // the child runs, and the child holds the volume, its claim and the mount.
    if (fuse_daemonize(request.foreground ? 1 : 0) != 0) {
        run.error = "cannot go into the background";
        fuse_unmount(fuse);
        fuse_destroy(fuse);
        return run;
    }
    struct fuse_session* session = fuse_get_session(fuse);
    fuse_set_signal_handlers(session);
    const int loop = fuse_loop(fuse);
    fuse_remove_signal_handlers(session);
    fuse_unmount(fuse);
    fuse_destroy(fuse);
    run.served = loop == 0;
    if (loop != 0) run.error = std::strerror(loop < 0 ? -loop : loop);
    return run;
}

#else

bool FolderMountBuiltIn() { return false; }

MountRun ServeFolder(MountedFolder&, const MountRequest&) {
    return MountRun{false, "this build cannot mount"};
}

#endif

}  // namespace zxft
