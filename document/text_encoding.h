#pragma once
// The editor's text back to file bytes: the encoding's byte-order mark, every CR LF pair as the chosen
// line ending, the rest encoded as it stands. The line endings are rewritten in the same pass as the
// encoding, and the bytes reach the file in a few large writes instead of one or two per line.
#include <cstdint>
#include <memory>

#include "document/file_access.h"
#include "shell/text_format.h"
#include "document/text_services.h"

class WriteBehind;

// Where encoded bytes collect on their way to the file. A short text has one buffer, written from the
// calling thread whenever it is full. A long one is written in chunks of kChunk bytes by a thread of its
// own, so that one chunk is written while the next is encoded; the writes keep their order, and nothing is
// written after a failed one.
class EncodedOutput {
public:
    static constexpr uint32_t kCapacity = 64 * 1024;
    static constexpr uint32_t kChunk = 1024 * 1024;
    // Texts of at least this many units are written behind (when a thread and the chunks can be had).
    static constexpr uint32_t kWriteBehindUnits = 2 * kChunk;

    EncodedOutput(const FileAccess& files, FileRef file, uint32_t units);
    EncodedOutput(const EncodedOutput&) = delete;
    EncodedOutput& operator=(const EncodedOutput&) = delete;
    ~EncodedOutput();

    uint8_t* Tail() { return buffer_ + used_; }
    uint32_t Free() const { return capacity_ - used_; }
    void Commit(uint32_t count) { used_ += count; }
    // Sends the buffer on when less than room is free in it. False with the failed write's error code.
    bool MakeRoom(uint32_t room);
    // Appends bytes; a run at least as large as the buffer goes to the file straight from its place.
    bool Append(const void* bytes, uint64_t count);
    // Writes what is left and waits for every write. False with the first failure's error code.
    bool Finish();

private:
    bool Send();
    bool WriteThrough(const uint8_t* bytes, uint64_t count);

    const FileAccess& files_;
    FileRef file_;
    std::unique_ptr<WriteBehind> behind_;
    uint8_t* buffer_;
    uint32_t capacity_ = kCapacity;
    uint32_t used_ = 0;
    uint8_t own_[kCapacity];
};

// Encodes count units in the encoding into output, with each CR LF pair written as lineEnding. False with
// the last-error code of the failing call (ERROR_INVALID_PARAMETER for a value out of range).
bool WriteEncodedText(const TextServices& text, EncodedOutput& output, const char16_t* units, uint32_t count,
                      int32_t encoding, int32_t lineEnding);

// Whether the encoding holds every character of the text: only ANSI may not, its code page lacking some.
// False means that a save would write the code page's default character, or a look-alike, in their place.
bool EncodingHoldsText(const TextServices& text, const char16_t* units, uint32_t length, int32_t encoding);

// Writes the mark, then the text with each CR LF as lineEnding; a lone CR or LF is written unchanged. The
// file is neither truncated nor closed. False with the failing call's last-error code.
bool WriteTextFile(const TextServices& text, const FileAccess& files, FileRef file, const char16_t* units,
                   uint32_t length, int32_t encoding, int32_t lineEnding);
