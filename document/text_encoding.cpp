#include "document/text_encoding.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include "document/text_kernels.h"
#include "document/utf_convert.h"

// The thread that writes a long text's chunks while the next ones are encoded. There are two chunk
// buffers, filled and written in turn: the encoder fills one while the other is being written.
class WriteBehind {
public:
    static std::unique_ptr<WriteBehind> Start(const FileAccess& files, FileRef file) {
        std::unique_ptr<WriteBehind> behind(new (std::nothrow) WriteBehind(files, file));
        if (!behind || !behind->memory_)
            return nullptr;
        try {
            behind->thread_ = std::thread([w = behind.get()] { w->Run(); });
        } catch (...) {
            return nullptr; // no thread to be had: the caller writes from its own
        }
        return behind;
    }
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;
    ~WriteBehind() {
        if (!thread_.joinable())
            return; // it never started
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    uint8_t* Buffer(int k) { return memory_.get() + size_t{EncodedOutput::kChunk} * k; }

    // Hands buffer k with count bytes to the writer. False (with the error code) once a write has failed.
    bool Submit(int k, uint32_t count) {
        bool failed;
        uint32_t error;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            failed = failed_;
            error = error_;
            if (!failed)
                queued_[k] = count;
        }
        if (failed)
            return Failed(error);
        changed_.notify_all();
        return true;
    }
    // Waits until buffer k may be filled again.
    bool WaitFree(int k) {
        bool failed;
        uint32_t error;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [&] { return failed_ || queued_[k] == 0; });
            failed = failed_;
            error = error_;
        }
        return !failed || Failed(error);
    }
    // Waits until everything handed over is written.
    bool Drain() { return WaitFree(0) && WaitFree(1); }

private:
    WriteBehind(const FileAccess& files, FileRef file)
        : files_(files), file_(file), memory_(new (std::nothrow) uint8_t[size_t{EncodedOutput::kChunk} * 2]) {}

    // The code is set outside the lock: taking and leaving it may reset the thread's last-error code.
    static bool Failed(uint32_t error) {
        SetLastErrorCode(error);
        return false;
    }

    void Run() {
        int k = 0;
        for (;;) {
            uint32_t count;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [&] { return stop_ || queued_[k] != 0; });
                if (queued_[k] == 0)
                    return;
                count = queued_[k];
            }
            bool ok = files_.Write(file_, Buffer(k), count);
            uint32_t error = ok ? 0 : LastErrorCode();
            {
                std::lock_guard<std::mutex> lock(mutex_);
                queued_[k] = 0;
                if (!ok) {
                    // Nothing is written after a failed write: what is queued is dropped.
                    failed_ = true;
                    error_ = error;
                    queued_[0] = queued_[1] = 0;
                }
            }
            changed_.notify_all();
            if (!ok)
                return;
            k ^= 1;
        }
    }

    const FileAccess& files_;
    FileRef file_;
    std::unique_ptr<uint8_t[]> memory_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    uint32_t queued_[2] = {0, 0}; // bytes waiting in each buffer; 0: free
    bool stop_ = false;
    bool failed_ = false;
    uint32_t error_ = 0;
};

namespace {

// One write call never asks for more than this, whatever the run.
constexpr uint64_t kLargestWrite = 1u << 30;
// The room the encoder asks for before each step: the largest character, with space to spare.
constexpr uint32_t kEncodeRoom = 64;
// The ANSI conversion is the platform's: the line endings are rewritten first, this many units at a time.
constexpr size_t kAnsiUnits = 8192;

bool EncodeInto(EncodedOutput& output, const char16_t* units, uint32_t count, EncodedForm form, LineEnding ending) {
    while (count > 0) {
        if (!output.MakeRoom(kEncodeRoom))
            return false;
        EncodedChunk chunk = EncodeText(units, count, form, ending, output.Tail(), output.Free());
        output.Commit(static_cast<uint32_t>(chunk.bytes));
        units += chunk.consumed;
        count -= static_cast<uint32_t>(chunk.consumed);
    }
    return true;
}

bool WriteAnsi(const TextServices& text, EncodedOutput& output, const char16_t* units, uint32_t count,
               LineEnding ending) {
    char16_t rewritten[kAnsiUnits];
    while (count > 0) {
        // A unit never needs more than 3 bytes in an ANSI code page: a run fits the room it is given.
        if (!output.MakeRoom(kEncodeRoom * 3))
            return false;
        size_t room = output.Free() / 3 < kAnsiUnits ? output.Free() / 3 : kAnsiUnits;
        const char16_t* run = units;
        size_t runUnits;
        size_t consumed;
        if (ending == CrLf) {
            runUnits = count < room ? count : room;
            // The halves of a pair are converted together, as the platform reads them as one character.
            if (runUnits < count && IsHighSurrogate(units[runUnits - 1]) && IsLowSurrogate(units[runUnits]))
                --runUnits;
            consumed = runUnits;
        } else {
            EncodedChunk chunk =
                EncodeText(units, count, EncodedForm::Utf16Le, ending, reinterpret_cast<uint8_t*>(rewritten), room * 2);
            run = rewritten;
            runUnits = chunk.bytes / 2;
            consumed = chunk.consumed;
        }
        uint32_t produced = text.AnsiFromUtf16(run, static_cast<uint32_t>(runUnits), output.Tail(), output.Free());
        if (produced == 0)
            return false;
        output.Commit(produced);
        units += consumed;
        count -= static_cast<uint32_t>(consumed);
    }
    return true;
}

bool IsLineEnding(int32_t value) {
    return value == CrLf || value == Lf || value == Cr;
}

} // namespace

EncodedOutput::EncodedOutput(const FileAccess& files, FileRef file, uint32_t units)
    : files_(files), file_(file), buffer_(own_) {
    if (units >= kWriteBehindUnits)
        behind_ = WriteBehind::Start(files, file);
    if (behind_) {
        buffer_ = behind_->Buffer(0);
        capacity_ = kChunk;
    }
}

EncodedOutput::~EncodedOutput() = default;

bool EncodedOutput::Send() {
    if (used_ == 0)
        return true;
    uint32_t count = used_;
    used_ = 0;
    if (!behind_)
        return files_.Write(file_, buffer_, count);
    int k = buffer_ == behind_->Buffer(0) ? 0 : 1;
    if (!behind_->Submit(k, count))
        return false;
    buffer_ = behind_->Buffer(k ^ 1);
    return behind_->WaitFree(k ^ 1);
}

bool EncodedOutput::MakeRoom(uint32_t room) {
    return Free() >= room || Send();
}

bool EncodedOutput::WriteThrough(const uint8_t* bytes, uint64_t count) {
    if (behind_ && !behind_->Drain())
        return false; // the chunks before these bytes are written first
    while (count > 0) {
        uint32_t chunk = static_cast<uint32_t>(count < kLargestWrite ? count : kLargestWrite);
        if (!files_.Write(file_, bytes, chunk))
            return false;
        bytes += chunk;
        count -= chunk;
    }
    return true;
}

bool EncodedOutput::Append(const void* bytes, uint64_t count) {
    if (count > Free()) {
        if (!Send())
            return false;
        if (count >= capacity_)
            return WriteThrough(static_cast<const uint8_t*>(bytes), count);
    }
    std::memcpy(Tail(), bytes, static_cast<size_t>(count));
    used_ += static_cast<uint32_t>(count);
    return true;
}

bool EncodedOutput::Finish() {
    return Send() && (!behind_ || behind_->Drain());
}

bool WriteEncodedText(const TextServices& text, EncodedOutput& output, const char16_t* units, uint32_t count,
                      int32_t encoding, int32_t lineEnding) {
    if (!IsLineEnding(lineEnding)) {
        SetLastErrorCode(kErrorInvalidParameter);
        return false;
    }
    if (count == 0)
        return true;
    LineEnding ending = static_cast<LineEnding>(lineEnding);
    switch (encoding) {
    case Utf16Le:
        if (ending == CrLf)
            return output.Append(units, uint64_t{count} * 2); // the text as it stands
        return EncodeInto(output, units, count, EncodedForm::Utf16Le, ending);
    case Utf16Be: return EncodeInto(output, units, count, EncodedForm::Utf16Be, ending);
    case Utf8:
    case Utf8Bom: return EncodeInto(output, units, count, EncodedForm::Utf8, ending);
    case Ansi: return WriteAnsi(text, output, units, count, ending);
    default: SetLastErrorCode(kErrorInvalidParameter); return false;
    }
}

bool EncodingHoldsText(const TextServices& text, const char16_t* units, uint32_t length, int32_t encoding) {
    return encoding != Ansi || length == 0 || text.AnsiHolds(units, length);
}

bool WriteTextFile(const TextServices& text, const FileAccess& files, FileRef file, const char16_t* units,
                   uint32_t length, int32_t encoding, int32_t lineEnding) {
    if (encoding < Ansi || encoding > Utf8Bom) {
        SetLastErrorCode(kErrorInvalidParameter);
        return false;
    }
    // A line ending out of range fails at the first CR LF pair, before anything is written; a text without
    // a pair never needs one.
    if (!IsLineEnding(lineEnding)) {
        if (FindCrLf(units, 0, length) < length) {
            SetLastErrorCode(kErrorInvalidParameter);
            return false;
        }
        lineEnding = CrLf;
    }
    static constexpr uint8_t kLittleEndianMark[] = {0xFF, 0xFE};
    static constexpr uint8_t kBigEndianMark[] = {0xFE, 0xFF};
    static constexpr uint8_t kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
    bool ok = true;
    uint32_t error = 0;
    {
        // UTF-16 LE with CR LF is the text as it stands, written straight from its place: nothing is encoded
        // that a write behind could overlap.
        const bool asItStands = encoding == Utf16Le && lineEnding == CrLf;
        EncodedOutput output(files, file, asItStands ? 0 : length);
        switch (encoding) {
        case Utf16Le: ok = output.Append(kLittleEndianMark, 2); break;
        case Utf16Be: ok = output.Append(kBigEndianMark, 2); break;
        case Utf8Bom: ok = output.Append(kUtf8Mark, 3); break;
        default: break;
        }
        ok = ok && WriteEncodedText(text, output, units, length, encoding, lineEnding) && output.Finish();
        error = LastErrorCode();
    } // ending the writer thread may reset the last-error code
    if (!ok)
        SetLastErrorCode(error);
    return ok;
}
