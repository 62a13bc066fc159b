/* A failing disk for the rescue test: serves one file, /disk, with the
 * bytes of a backing file, except that reads touching the bad sectors fail
 * with EIO and reads touching a flaky sector fail its first FAILS reads.
 * Usage: rescue_fuse BACKING BAD FLAKY FAILS DELAY_MS MOUNTPOINT [fuse options]
 * BAD and FLAKY are lists of sector ranges "FIRST-LAST,..." (or "-"). */
#define FUSE_USE_VERSION 31
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static int backing = -1;
static off_t size = 0;
static unsigned char *bad, *flaky; /* per sector: bad, or failures left */
static int delayMs = 0;

static void ranges(const char *list, unsigned char *map, unsigned char value, size_t sectors) {
    if (strcmp(list, "-") == 0) return;
    char *copy = strdup(list), *save = NULL;
    for (char *r = strtok_r(copy, ",", &save); r; r = strtok_r(NULL, ",", &save)) {
        unsigned long long a = 0, b = 0;
        if (sscanf(r, "%llu-%llu", &a, &b) != 2) continue;
        for (unsigned long long k = a; k <= b && k < sectors; ++k) map[k] = value;
    }
    free(copy);
}

static int getattr(const char *path, struct stat *st, struct fuse_file_info *fi) {
    (void)fi;
    memset(st, 0, sizeof *st);
    if (strcmp(path, "/") == 0) {
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
        return 0;
    }
    if (strcmp(path, "/disk") != 0) return -ENOENT;
    st->st_mode = S_IFREG | 0644;
    st->st_nlink = 1;
    st->st_size = size;
    return 0;
}

static int readdir(const char *path, void *buf, fuse_fill_dir_t fill, off_t off,
                   struct fuse_file_info *fi, enum fuse_readdir_flags flags) {
    (void)off, (void)fi, (void)flags;
    if (strcmp(path, "/") != 0) return -ENOENT;
    fill(buf, ".", NULL, 0, 0);
    fill(buf, "..", NULL, 0, 0);
    fill(buf, "disk", NULL, 0, 0);
    return 0;
}

static int open_(const char *path, struct fuse_file_info *fi) {
    if (strcmp(path, "/disk") != 0) return -ENOENT;
    fi->direct_io = 1; /* every read comes here: nothing is cached */
    return 0;
}

static int read_(const char *path, char *buf, size_t n, off_t off, struct fuse_file_info *fi) {
    (void)path, (void)fi;
    if (delayMs) {
        struct timespec t = {delayMs / 1000, (long)(delayMs % 1000) * 1000000L};
        nanosleep(&t, NULL);
    }
    if (off >= size) return 0;
    if ((off_t)n > size - off) n = (size_t)(size - off);
    int failed = 0;
    for (off_t k = off / 512; k <= (off_t)((off + (off_t)n - 1) / 512); ++k) {
        if (bad[k]) failed = 1;
        if (flaky[k]) {
            --flaky[k];
            failed = 1;
        }
    }
    if (failed) return -EIO;
    ssize_t got = pread(backing, buf, n, off);
    return got < 0 ? -errno : (int)got;
}

static const struct fuse_operations ops = {
    .getattr = getattr, .readdir = readdir, .open = open_, .read = read_,
};

int main(int argc, char **argv) {
    if (argc < 7) {
        fprintf(stderr, "usage: rescue_fuse BACKING BAD FLAKY FAILS DELAY_MS MOUNTPOINT [fuse options]\n");
        return 2;
    }
    backing = open(argv[1], O_RDONLY);
    if (backing < 0) return perror(argv[1]), 1;
    size = lseek(backing, 0, SEEK_END);
    const size_t sectors = (size_t)(size + 511) / 512;
    bad = calloc(sectors + 1, 1);
    flaky = calloc(sectors + 1, 1);
    ranges(argv[2], bad, 1, sectors);
    ranges(argv[3], flaky, (unsigned char)atoi(argv[4]), sectors);
    delayMs = atoi(argv[5]);
    char *fargs[32] = {argv[0], "-f", "-s", argv[6]};
    int fargc = 4;
    for (int i = 7; i < argc && fargc < 31; ++i) fargs[fargc++] = argv[i];
    return fuse_main(fargc, fargs, &ops, NULL);
}
