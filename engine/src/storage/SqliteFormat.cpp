// SqliteFormat: the layouts are those of SQLite's file format documentation (the database
// header, the write-ahead log and its checksums); a log is read as SQLite's recovery reads it, so
// the frames taken here are the frames SQLite would replay.
#include "storage/SqliteFormat.h"

#include <algorithm>
#include <cstring>

namespace engine::detail {

namespace {

constexpr std::size_t kDatabaseHeaderSize = 100;
constexpr std::size_t kLogHeaderSize = 32;
constexpr std::size_t kFrameHeaderSize = 24;
constexpr std::uint32_t kLogMagic = 0x377f0682; // the low bit chooses the checksums' byte order
constexpr std::uint32_t kLogVersion = 3007000;

std::uint32_t bigEndian32(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

std::uint32_t littleEndian32(const unsigned char* p) {
    return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

// The log's running checksum over `bytes` (a multiple of 8), carried on from `sum`.
void addChecksum(std::span<const unsigned char> bytes, bool bigEndianWords, std::uint32_t (&sum)[2]) {
    for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
        const unsigned char* p = bytes.data() + i;
        sum[0] += (bigEndianWords ? bigEndian32(p) : littleEndian32(p)) + sum[1];
        sum[1] += (bigEndianWords ? bigEndian32(p + 4) : littleEndian32(p + 4)) + sum[0];
    }
}

bool validPageSize(std::uint32_t size) {
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

} // namespace

std::optional<DatabaseHeader> DatabaseHeader::read(std::span<const unsigned char> bytes) {
    static constexpr char kMagic[] = "SQLite format 3";
    if (bytes.size() < kDatabaseHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    const unsigned char* p = bytes.data();
    DatabaseHeader header;
    const std::uint32_t size = std::uint32_t{p[16]} << 8 | p[17];
    header.pageSize = size == 1 ? 65536 : size;
    // Fields every version of the format fixes: without them the bytes after the magic are not a
    // header (and their version bytes say nothing of a newer format).
    if (!validPageSize(header.pageSize) || p[21] != 64 || p[22] != 32 || p[23] != 32)
        return std::nullopt;
    header.writeVersion = p[18];
    header.readVersion = p[19];
    header.schemaFormat = bigEndian32(p + 44);
    header.commitCount = bigEndian32(p + 60);
    header.storeId = bigEndian32(p + 68);
    return header;
}

std::string DatabaseHeader::newerFormat() const {
    if (readVersion > 2)
        return "read version " + std::to_string(readVersion);
    if (writeVersion > 2)
        return "write version " + std::to_string(writeVersion);
    if (schemaFormat > 4)
        return "schema format " + std::to_string(schemaFormat);
    return "";
}

WriteAheadLog::WriteAheadLog(Bytes bytes) : bytes_(std::move(bytes)) {
    if (bytes_.size() < kLogHeaderSize)
        return;
    const unsigned char* header = bytes_.data();
    const std::uint32_t magic = bigEndian32(header);
    const std::uint32_t pageSize = bigEndian32(header + 8);
    if ((magic & ~1u) != kLogMagic || !validPageSize(pageSize))
        return;
    const bool bigEndianWords = (magic & 1) != 0;
    std::uint32_t sum[2] = {0, 0};
    addChecksum({header, kLogHeaderSize - 8}, bigEndianWords, sum);
    if (sum[0] != bigEndian32(header + 24) || sum[1] != bigEndian32(header + 28))
        return;
    if (bigEndian32(header + 4) != kLogVersion) {
        // SQLite refuses to open a store beside such a log, rather than taking it as empty.
        otherVersion_ = true;
        return;
    }
    pageSize_ = pageSize;
    const std::size_t frameSize = kFrameHeaderSize + pageSize;
    std::vector<std::size_t> uncommitted;
    bool wroteHeader = false;
    for (std::size_t at = kLogHeaderSize; at + frameSize <= bytes_.size(); at += frameSize) {
        const unsigned char* frame = bytes_.data() + at;
        // A frame of an earlier use of the file (other salts), a page 0 or a checksum that does
        // not follow ends the log.
        if (!std::equal(frame + 8, frame + 16, header + 16) || bigEndian32(frame) == 0)
            break;
        addChecksum({frame, 8}, bigEndianWords, sum);
        addChecksum({frame + kFrameHeaderSize, pageSize}, bigEndianWords, sum);
        if (sum[0] != bigEndian32(frame + 16) || sum[1] != bigEndian32(frame + 20))
            break;
        uncommitted.push_back(at);
        wroteHeader = wroteHeader || bigEndian32(frame) == 1;
        if (const std::uint32_t pages = bigEndian32(frame + 4); pages != 0) {
            frames_.insert(frames_.end(), uncommitted.begin(), uncommitted.end());
            uncommitted.clear();
            pagesAfterCommit_ = pages;
            commitWithoutHeader_ = commitWithoutHeader_ || !wroteHeader;
            wroteHeader = false;
        }
    }
}

std::uint32_t WriteAheadLog::pageNumber(std::size_t frame) const {
    return bigEndian32(bytes_.data() + frame);
}

std::string WriteAheadLog::notOwnBy(const DatabaseHeader& store, std::size_t maxImageBytes) const {
    if (otherVersion_)
        return "it is of a log format this SQLite does not read";
    if (pageSize_ != store.pageSize)
        return "its pages are of " + std::to_string(pageSize_) + " bytes, the store's of " +
               std::to_string(store.pageSize);
    if (store.storeId == 0)
        return "the store has no id to match a log with";
    if (commitWithoutHeader_)
        return "it holds a commit the store did not make";
    std::uint64_t pages = pagesAfterCommit_;
    std::uint32_t commits = store.commitCount;
    for (const std::size_t frame : frames_) {
        pages = std::max<std::uint64_t>(pages, pageNumber(frame));
        if (pageNumber(frame) != 1)
            continue;
        const auto header = DatabaseHeader::read({bytes_.data() + frame + kFrameHeaderSize, pageSize_});
        if (!header || header->storeId != store.storeId)
            return "it belongs to another database";
        commits = header->commitCount;
    }
    // The count wraps around after 2^32 commits: a count up to 2^31 behind is an older one.
    if (static_cast<std::int32_t>(commits - store.commitCount) < 0)
        return "it is older than the store";
    if (pages * pageSize_ > maxImageBytes)
        return "it makes a database of more than " + std::to_string(maxImageBytes >> 20) + " MiB";
    return "";
}

void WriteAheadLog::applyTo(Bytes& image) const {
    for (const std::size_t frame : frames_) {
        const std::size_t offset = std::size_t{pageNumber(frame) - 1} * pageSize_;
        if (image.size() < offset + pageSize_)
            image.resize(offset + pageSize_);
        const unsigned char* page = bytes_.data() + frame + kFrameHeaderSize;
        std::copy(page, page + pageSize_, image.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    image.resize(std::size_t{pagesAfterCommit_} * pageSize_);
}

} // namespace engine::detail
