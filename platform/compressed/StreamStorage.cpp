#include "platform/compressed/StreamStorage.h"

#include <algorithm>
#include <vector>

#include "common/Bytes.h"

namespace zxft {

namespace {

constexpr std::size_t kChunk = 256 * 1024;

// The first bytes of the image are kept as they come: the header and the
// first sectors are looked at again and again (the kind, the layout, the
// volume), and a look back there must not start the stream again.
constexpr std::size_t kHeadKept = 64 * 1024;

// The words for a damaged image, and where in the image the codec found the
// damage: what lies before it came out, but is not known sound either.
std::string Damaged(const std::optional<std::string>& words, uint64_t at) {
    return std::string("damaged compressed image") + (words && !words->empty() ? ": " + *words : "") +
           " (found at byte " + std::to_string(at) + " of the image)";
}

// The image's length, when the file starts with the head this program
// writes, or its codec keeps it elsewhere.
std::optional<uint64_t> StoredLength(const Codec& codec, Storage& file) {
    if (codec.storedLength) return codec.storedLength(file);
    if (!codec.lengthAt || codec.head.size() < *codec.lengthAt + 8) return std::nullopt;
    const std::size_t at = static_cast<std::size_t>(*codec.lengthAt);
    std::vector<uint8_t> head(codec.head.size());
    if (!file.ReadAt(0, head.data(), head.size()).Ok() ||
        !std::equal(head.begin(), head.begin() + at, codec.head.begin()))
        return std::nullopt;
    return GetLe64(head.data() + at);
}

class Writer : public Storage {
public:
    Writer(const Codec& codec, std::unique_ptr<Storage> file, std::string& closeFailure,
           std::optional<uint64_t> expectedLength)
        : codec_(codec), file_(std::move(file)), closeFailure_(closeFailure), out_(kChunk),
          encoder_(codec.makeEncoder()) {
        ok_ = encoder_ != nullptr;
        if (!ok_) cause_ = std::string(codec.library) + " could not start";
        std::vector<uint8_t> head = codec.head;
        if (expectedLength && codec.lengthAt && head.size() >= *codec.lengthAt + 8) {
            PutLe64(head.data() + *codec.lengthAt, *expectedLength);
            headLength_ = expectedLength;
        }
        if (ok_ && !head.empty()) Put(head.data(), head.size());
    }
    ~Writer() override {
        Finish();
        if (!ok_ && closeFailure_.empty()) closeFailure_ = cause_.empty() ? "write failed" : cause_;
    }

    IoResult ReadAt(uint64_t, void*, std::size_t) override {
        return IoResult::Refused(0, "a compressed image is written from start to end");
    }

    IoResult WriteAt(uint64_t offset, const void* buffer, std::size_t n) override {
        if (!ok_) return IoResult::Refused(0, cause_);
        if (offset < length_) return IoResult::Refused(0, "a compressed image is written from start to end");
        // A gap before the bytes is zeros, as in a file that was seeked over.
        static const std::vector<uint8_t> zeros(kChunk, 0);
        while (length_ < offset) {
            const std::size_t gap = static_cast<std::size_t>(std::min<uint64_t>(kChunk, offset - length_));
            if (!Compress(zeros.data(), gap, false)) return IoResult::Refused(0, cause_);
        }
        if (!Compress(static_cast<const uint8_t*>(buffer), n, false)) return IoResult::Refused(0, cause_);
        return IoResult::Moved(n);
    }

    IoResult Size() override { return IoResult::Moved(length_); }
    IoResult Flush() override { return ok_ ? IoResult{} : IoResult::Refused(0, cause_); }
    // The stream's end is written before the file takes its name.
    IoResult Commit() override {
        Finish();
        if (!ok_) return IoResult::Refused(0, cause_);
        return file_->Commit();
    }

private:
    bool Put(const uint8_t* p, std::size_t n) {
        const IoResult put = file_->WriteAt(written_, p, n);
        written_ += put.bytes;
        if (!put.Ok()) Fail(CauseOf(put).empty() ? "the file took fewer bytes" : CauseOf(put));
        return ok_;
    }

    bool Fail(std::string cause) {
        ok_ = false;
        cause_ = std::move(cause);
        return false;
    }

    // Takes all n bytes; with finish, also ends the stream.
    bool Compress(const uint8_t* p, std::size_t n, bool finish) {
        for (;;) {
            const CodecStep s = encoder_->Step(p, n, out_.data(), out_.size(), finish);
            if (s.failure) return Fail(std::string(codec_.library) + " failed: " + *s.failure);
            p += s.taken;
            n -= s.taken;
            length_ += s.taken;
            if (s.made && !Put(out_.data(), s.made)) return false;
            if (finish ? s.ended : n == 0) return true;
            if (!s.taken && !s.made) return Fail(std::string(codec_.library) + " failed");
        }
    }

    void Finish() {
        if (!ok_ || finished_) return;
        finished_ = true;
        if (!Compress(nullptr, 0, true)) return;
        const std::vector<uint8_t> tail = encoder_->Tail();
        if (!tail.empty() && !Put(tail.data(), tail.size())) return;
        IoResult done;
        if (codec_.lengthAt && headLength_ != length_) {
            uint8_t length[8];
            PutLe64(length, length_);
            done = file_->WriteAt(*codec_.lengthAt, length, sizeof length);
        }
        if (done.Ok()) done = file_->Flush();
        if (!done.Ok()) Fail(CauseOf(done).empty() ? "write failed" : CauseOf(done));
    }

    const Codec& codec_;
    std::unique_ptr<Storage> file_;
    std::string& closeFailure_;
    std::vector<uint8_t> out_;
    std::unique_ptr<Encoder> encoder_;
    bool ok_ = false, finished_ = false;
    std::string cause_;
    uint64_t written_ = 0;  // compressed bytes in the file
    uint64_t length_ = 0;   // image bytes taken
    std::optional<uint64_t> headLength_;   // the length the head already says
};

class Reader : public StreamSource {
public:
    Reader(const Codec& codec, std::unique_ptr<Storage> file, std::string& readFailure)
        : codec_(codec), file_(std::move(file)), readFailure_(readFailure), in_(kChunk),
          decoder_(codec.makeDecoder()) {
        if (decoder_) size_ = StoredLength(codec, *file_);
    }

    IoResult ReadAt(uint64_t offset, void* buffer, std::size_t n) override {
        if (!decoder_) return IoResult::Refused(0, std::string(codec_.library) + " could not start");
        // A read that ends at the image's end still goes through the stream,
        // whose end is checked there, unless the whole was proven.
        const bool wholeKnown = proof_ && proof_->Ok();
        if (offset + n <= head_.size() && (wholeKnown || !size_ || offset + n < *size_)) {
            const auto from = head_.begin() + static_cast<std::ptrdiff_t>(offset);
            std::copy_n(from, n, static_cast<uint8_t*>(buffer));
            return IoResult::Moved(n);
        }
        if (offset < pos_) Restart();
        std::vector<uint8_t> skip;
        while (pos_ < offset) {
            if (skip.empty()) skip.resize(kChunk);
            std::size_t got = 0;
            const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(kChunk, offset - pos_));
            const IoResult r = Decode(skip.data(), want, got);
            if (!r.Ok()) return r.Failed() ? IoResult::Refused(0, r.cause) : IoResult::Ended(0);
        }
        std::size_t got = 0;
        const IoResult r = Decode(static_cast<uint8_t*>(buffer), n, got);
        // Bytes whose stream fails its check are none to rely on, also when
        // the check came in the step that made the last of them: a failed
        // read that said it moved them all would pass for a whole one.
        if (r.Failed()) return IoResult::Refused(0, r.cause);
        if (const IoResult end = CheckEnd(); end.Failed()) return IoResult::Refused(0, end.cause);
        return got == n ? IoResult::Moved(n) : IoResult::Ended(got);
    }

    IoResult WriteAt(uint64_t, const void*, std::size_t) override {
        return IoResult::Refused(0, "a compressed image is read or written whole");
    }

    IoResult Size() override {
        if (size_) return IoResult::Moved(*size_);
        // Read through once: nothing in the file says the length. That pass
        // is the proof as well.
        const IoResult proof = Prove();
        if (!proof.Ok()) return proof;
        return IoResult::Moved(*size_);
    }

    IoResult Prove() override {
        if (proof_) return *proof_;
        if (!decoder_) return IoResult::Refused(0, std::string(codec_.library) + " could not start");
        // On from where the stream is: the bytes before are covered by the
        // same checks. A stream that already failed starts again, as a
        // decoder that failed takes nothing more.
        if (!cause_.empty()) Restart();
        std::vector<uint8_t> scratch(kChunk);
        for (;;) {
            std::size_t got = 0;
            const IoResult r = Decode(scratch.data(), scratch.size(), got);
            if (r.Failed()) return *(proof_ = r);
            if (got < scratch.size()) break;
        }
        if (size_ && pos_ != *size_)
            return *(proof_ = Fail(Damaged(pos_ > *size_ ? "it holds more than the length it says"
                                                         : "it holds less than the length it says",
                                           std::min(pos_, *size_))));
        size_ = pos_;
        return *(proof_ = IoResult{});
    }

private:
    // Once the length the file says has been given out, the stream must end
    // there, its check and end whole: a cut or damaged end fails the read
    // that took the last bytes, not a later one that never comes.
    IoResult CheckEnd() {
        if (!size_ || pos_ != *size_ || ended_) return {};
        uint8_t more = 0;
        std::size_t got = 0;
        const IoResult r = Decode(&more, 1, got);
        if (r.Failed()) return r;
        if (got) return Fail(Damaged("it holds more than the length it says", *size_));
        return {};
    }

    void Restart() {
        decoder_->Reset();
        inAt_ = inHave_ = 0;
        inPos_ = 0;
        pos_ = 0;
        ended_ = false;
        cause_.clear();
    }

    // Whether compressed bytes follow those taken so far (Done): another
    // stream, as after cat a.gz b.gz; a failed read is no end.
    IoResult Following() {
        uint8_t next = 0;
        return inAt_ < inHave_ ? IoResult::Moved(1) : file_->ReadAt(inPos_, &next, 1);
    }

    IoResult Fail(std::string cause) {
        cause_ = std::move(cause);
        readFailure_ = cause_;
        return IoResult::Refused(0, cause_);
    }

    // Decompresses up to want bytes into dst; Ended at the file's end, Failed
    // for a damaged or cut stream or a failed read.
    IoResult Decode(uint8_t* dst, std::size_t want, std::size_t& got) {
        got = 0;
        while (got < want && !ended_) {
            const CodecStep s = decoder_->Step(in_.data() + inAt_, inHave_ - inAt_, dst + got, want - got);
            inAt_ += s.taken;
            Keep(dst + got, s.made);
            got += s.made;
            pos_ += s.made;
            if (s.failure) return Fail(Damaged(s.failure, pos_));
            if (s.ended) {
                const IoResult more = Following();
                if (more.Failed()) return Fail(CauseOf(more));
                if (more.Ok()) decoder_->Reset();
                else ended_ = true;
                continue;
            }
            if (s.taken || s.made) continue;
            // The decoder wants more than it has been given.
            if (inAt_ < inHave_) return Fail(Damaged(std::nullopt, pos_));
            const IoResult r = file_->ReadAt(inPos_, in_.data(), in_.size());
            if (r.Failed()) return Fail(CauseOf(r));
            if (r.bytes == 0)
                return Fail("damaged compressed image: it ends early, after " + std::to_string(pos_) +
                            " bytes of the image");
            inPos_ += r.bytes;
            inAt_ = 0;
            inHave_ = static_cast<std::size_t>(r.bytes);
        }
        return got == want ? IoResult::Moved(got) : IoResult::Ended(got);
    }

    // The n bytes just made at pos_, where they belong to the image's head.
    void Keep(const uint8_t* made, std::size_t n) {
        if (pos_ != head_.size() || pos_ >= kHeadKept) return;
        const std::size_t keep = std::min<std::size_t>(n, kHeadKept - head_.size());
        head_.insert(head_.end(), made, made + keep);
    }

    const Codec& codec_;
    std::unique_ptr<Storage> file_;
    std::string& readFailure_;
    std::vector<uint8_t> in_;
    std::unique_ptr<Decoder> decoder_;
    std::size_t inAt_ = 0, inHave_ = 0;  // the part of in_ not yet taken
    bool ended_ = false;
    uint64_t inPos_ = 0;  // compressed bytes read from the file
    uint64_t pos_ = 0;    // image bytes given out so far
    std::optional<uint64_t> size_;
    std::string cause_;
    std::vector<uint8_t> head_;       // the image's first bytes, as they came
    std::optional<IoResult> proof_;  // what Prove found
};

}  // namespace

std::unique_ptr<StreamSource> StreamReader(const Codec& codec, std::unique_ptr<Storage> file,
                                           std::string& readFailure) {
    return std::make_unique<Reader>(codec, std::move(file), readFailure);
}

std::unique_ptr<Storage> StreamWriter(const Codec& codec, std::unique_ptr<Storage> file,
                                      std::string& closeFailure,
                                      std::optional<uint64_t> expectedLength) {
    return std::make_unique<Writer>(codec, std::move(file), closeFailure, expectedLength);
}

}  // namespace zxft
