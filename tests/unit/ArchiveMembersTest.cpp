#include <gtest/gtest.h>

#include <deque>

#include "zonari/ArchiveMembers.h"

namespace zxft {
namespace {

// An archive of the test's making: each member a name, a kind, what its
// header declares and how many bytes its data gives (without end: never
// stops), or a damaged read after some.
struct FakeMember {
    std::string name;
    ArchiveMemberKind kind = ArchiveMemberKind::File;
    std::optional<uint64_t> declared;
    uint64_t bytes = 0;
    bool endless = false;
    bool damaged = false;
};

class FakeArchive : public ArchiveReader {
public:
    explicit FakeArchive(std::deque<FakeMember> members) : members_(std::move(members)) {}
    Step Next(ArchiveMember& m) override {
        if (members_.empty()) return Step::End;
        current_ = members_.front();
        members_.pop_front();
        given_ = 0;
        m = {current_.name, current_.kind, current_.declared};
        return Step::Member;
    }
    IoResult Read(void* buffer, std::size_t n) override {
        (void)buffer;
        const uint64_t left = current_.endless ? n : current_.bytes - given_;
        const std::size_t now = static_cast<std::size_t>(std::min<uint64_t>(n, left));
        given_ += now;
        read += now;
        if (current_.damaged && given_ == current_.bytes) return IoResult::Refused(now, "bad CRC");
        return now == n ? IoResult::Moved(now) : IoResult::Ended(now);
    }
    std::string Cause() const override { return {}; }
    uint64_t read = 0;  // every byte handed out

private:
    std::deque<FakeMember> members_;
    FakeMember current_;
    uint64_t given_ = 0;
};

using Verdict = ArchiveMemberRead::Verdict;

// What the import makes of each member, and that no member is read past
// the bound, whatever its header says or does not say.
TEST(ArchiveMembers, EachMemberIsJudgedAndNoneReadPastTheBound) {
    constexpr uint64_t kLimit = 200000;
    struct Case {
        FakeMember member;
        Verdict verdict;
        std::string fileName;
    } cases[] = {
        {{"games/rocket.tap", ArchiveMemberKind::File, 500, 500}, Verdict::Import, "rocket.tap"},
        {{"../../etc/evil.tap", ArchiveMemberKind::File, 10, 10}, Verdict::Import, "evil.tap"},
        {{"C:\\games\\dos.bin", ArchiveMemberKind::File, 10, 10}, Verdict::Import, "dos.bin"},
        {{"C:drive.bin", ArchiveMemberKind::File, 10, 10}, Verdict::Import, "drive.bin"},
        {{"/abs/screen.scr", ArchiveMemberKind::File, 6912, 6912}, Verdict::Import, "screen.scr"},
        {{"games/", ArchiveMemberKind::Folder}, Verdict::Folder, ""},
        {{"notes.doc", ArchiveMemberKind::File, 5, 5}, Verdict::NoKind, "notes.doc"},
        {{"inner.ZIP", ArchiveMemberKind::File, 5, 5}, Verdict::Archive, "inner.ZIP"},
        {{"more.tar.gz", ArchiveMemberKind::File, 5, 5}, Verdict::Archive, "more.tar.gz"},
        {{"link.tap", ArchiveMemberKind::Link}, Verdict::NotFile, "link.tap"},
        {{"fifo.tap", ArchiveMemberKind::Other}, Verdict::NotFile, "fifo.tap"},
        // Declared too long: not read at all.
        {{"huge.tap", ArchiveMemberKind::File, kLimit + 1, kLimit + 1}, Verdict::TooLong, "huge.tap"},
        // No size declared, or a header that lies: stopped at the bound.
        {{"endless.tap", ArchiveMemberKind::File, std::nullopt, 0, true}, Verdict::TooLong, "endless.tap"},
        {{"liar.tap", ArchiveMemberKind::File, 100, 0, true}, Verdict::TooLong, "liar.tap"},
        {{"bad.tap", ArchiveMemberKind::File, 300, 300, false, true}, Verdict::Damaged, "bad.tap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member.name);
        FakeArchive archive({c.member});
        ArchiveMemberRead m;
        bool failed = true;
        std::string cause;
        ASSERT_TRUE(ReadNextMember(archive, kLimit, m, failed, cause));
        EXPECT_FALSE(failed);
        EXPECT_EQ(m.verdict, c.verdict);
        EXPECT_EQ(m.fileName, c.fileName);
        EXPECT_EQ(m.name, c.member.name);
        // Only the members imported are read, and none past the bound and a block.
        EXPECT_LE(archive.read, kLimit + 65536);
        if (c.verdict == Verdict::Import) {
            ASSERT_TRUE(m.bytes);
            EXPECT_EQ(m.bytes->size(), c.member.bytes);
        } else if (c.verdict != Verdict::TooLong && c.verdict != Verdict::Damaged) {
            EXPECT_EQ(archive.read, 0u);
        }
        if (c.verdict == Verdict::Damaged) EXPECT_EQ(m.cause, "bad CRC");
        EXPECT_FALSE(ReadNextMember(archive, kLimit, m, failed, cause));
        EXPECT_FALSE(failed);
    }
}

TEST(ArchiveMembers, ArchiveNamesInEitherCase) {
    for (const char* yes : {"a.zip", "A.ZIP", "b.tar", "c.tar.gz", "d.TGZ", ".zip"})
        EXPECT_TRUE(IsArchiveName(yes)) << yes;
    for (const char* no : {"zip", "a.gz", "a.tap", "a.zip.tap", "tar", "a.tarx"})
        EXPECT_FALSE(IsArchiveName(no)) << no;
}

}  // namespace
}  // namespace zxft
