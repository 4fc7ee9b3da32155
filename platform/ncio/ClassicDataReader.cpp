#include "platform/ncio/ClassicDataReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/ncio/NcTypeDispatch.h"

namespace ncio {
namespace {

// Runs of a hyperslab that lie at most this far apart are read together through a window of at most
// kWindowBytes, rather than one pread each; runs this long or longer are read one by one into place.
constexpr std::uint64_t kGatherGapBytes = 4096;
constexpr std::uint64_t kWindowBytes = 1 << 20;
constexpr std::uint64_t kDirectRunBytes = 64 * 1024;

constexpr std::uint64_t RoundUp4(std::uint64_t bytes) {
    return (bytes + 3) / 4 * 4;
}

bool ReadAt(int fd, unsigned char* to, std::uint64_t bytes, std::uint64_t offset) {
    while (bytes > 0) {
        const std::size_t ask = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, 1 << 30));
        const ssize_t got = ::pread(fd, to, ask, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        const auto n = static_cast<std::uint64_t>(got);
        to += n, bytes -= n, offset += n;
    }
    return true;
}

template <class Word, Word (*Swap)(Word)>
void SwapEach(unsigned char* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        Word word;
        std::memcpy(&word, bytes + i * sizeof(Word), sizeof(Word));
        word = Swap(word);
        std::memcpy(bytes + i * sizeof(Word), &word, sizeof(Word));
    }
}

std::uint16_t Swap16(std::uint16_t w) {
    return __builtin_bswap16(w);
}
std::uint32_t Swap32(std::uint32_t w) {
    return __builtin_bswap32(w);
}
std::uint64_t Swap64(std::uint64_t w) {
    return __builtin_bswap64(w);
}

// The baseline instruction set has no byte shuffle: a second version for the processors that have one lets
// the compiler swap many values at once. ThreadSanitizer's runtime is not ready when the loader picks the
// version, so its builds keep the one.
#if defined(__SANITIZE_THREAD__)
#define NCIO_BYTE_SHUFFLE_VERSIONS
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define NCIO_BYTE_SHUFFLE_VERSIONS
#endif
#endif
#ifndef NCIO_BYTE_SHUFFLE_VERSIONS
#define NCIO_BYTE_SHUFFLE_VERSIONS __attribute__((target_clones("avx2", "default")))
#endif
NCIO_BYTE_SHUFFLE_VERSIONS void ToHostOrder(unsigned char* bytes, std::size_t n, std::size_t typeBytes) {
    if constexpr (std::endian::native == std::endian::big) return;
    switch (typeBytes) {
        case 2:
            return SwapEach<std::uint16_t, Swap16>(bytes, n);
        case 4:
            return SwapEach<std::uint32_t, Swap32>(bytes, n);
        case 8:
            return SwapEach<std::uint64_t, Swap64>(bytes, n);
        default:
            return;
    }
}

// Runs of equal length, met in file order and placed one after another, read a window at a time.
class Gather {
  public:
    Gather(int fd, std::uint64_t run, unsigned char* to) : fd_(fd), run_(run), to_(to) {}

    bool Add(std::uint64_t offset) {
        if (!pending_.empty() && (offset - (pending_.back() + run_) > kGatherGapBytes ||
                                  offset + run_ - pending_.front() > kWindowBytes)) {
            if (!Flush()) return false;
        }
        pending_.push_back(offset);
        return true;
    }
    bool Flush() {
        if (pending_.empty()) return true;
        const std::uint64_t first = pending_.front();
        bool ok = true;
        if (pending_.size() == 1) {
            ok = ReadAt(fd_, to_, run_, first);
            to_ += run_;
        } else {
            window_.resize(static_cast<std::size_t>(pending_.back() + run_ - first));
            ok = ReadAt(fd_, window_.data(), window_.size(), first);
            for (std::uint64_t offset : pending_) {
                std::memcpy(to_, window_.data() + (offset - first), run_);
                to_ += run_;
            }
        }
        pending_.clear();
        return ok;
    }

  private:
    int fd_;
    std::uint64_t run_;
    unsigned char* to_;
    std::vector<std::uint64_t> pending_;
    std::vector<unsigned char> window_;
};

// CDF-1 and CDF-2 count records in 32 bits, CDF-5 in 64; all bits set marks a file still being streamed.
bool Streaming(const ClassicHeader& header) {
    const std::uint64_t marker = header.Version() == 5 ? ~std::uint64_t{0} : std::uint64_t{0xFFFFFFFF};
    return header.RecordCount() == marker;
}

bool IsRecord(const ClassicHeader& header, const ClassicHeader::Variable& variable) {
    const auto unlimited = header.UnlimitedDimension();
    return unlimited && !variable.dimensionIds.empty() && variable.dimensionIds.front() == *unlimited;
}

}  // namespace

std::unique_ptr<ClassicDataReader> ClassicDataReader::Open(const std::string& path,
                                                           const ClassicHeader& header) {
    if (header.NotPlain() || Streaming(header)) return nullptr;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) != header.FileBytes() ||
        static_cast<std::uint64_t>(info.st_dev) != header.FileDevice() ||
        static_cast<std::uint64_t>(info.st_ino) != header.FileInode()) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<ClassicDataReader>(new ClassicDataReader(fd, header.FileBytes(), header));
}

// A record holds each record variable's part padded to 4 bytes, but for a file of one record variable,
// whose records follow one another unpadded.
ClassicDataReader::ClassicDataReader(int fd, std::uint64_t fileBytes, const ClassicHeader& header)
    : fd_(fd), fileBytes_(fileBytes) {
    std::size_t records = 0;
    std::uint64_t onlyPart = 0;
    for (const ClassicHeader::Variable& variable : header.Variables()) {
        if (!IsRecord(header, variable)) continue;
        onlyPart = MakeLayout(header, variable, false).stride.front();
        recordBytes_ += RoundUp4(onlyPart);
        ++records;
    }
    if (records == 1) recordBytes_ = onlyPart;
    for (const ClassicHeader::Variable& variable : header.Variables())
        layouts_.push_back(MakeLayout(header, variable, IsRecord(header, variable)));
}

ClassicDataReader::~ClassicDataReader() {
    ::close(fd_);
}

// A record variable's first stride is the record size, the bytes of one record's part when taken as fixed.
ClassicDataReader::Layout ClassicDataReader::MakeLayout(const ClassicHeader& header,
                                                        const ClassicHeader::Variable& variable,
                                                        bool record) const {
    Layout layout;
    layout.begin = variable.begin;
    layout.type = variable.type;
    layout.typeBytes = NcTypeSize(variable.type);
    const std::size_t rank = variable.dimensionIds.size();
    for (std::uint32_t id : variable.dimensionIds) layout.shape.push_back(header.Dimensions()[id].length);
    if (record) layout.shape.front() = header.RecordCount();
    layout.stride.assign(rank, 0);
    std::uint64_t bytes = layout.typeBytes;
    bool fits = true;
    for (std::size_t d = rank; d-- > 0;) {
        layout.stride[d] = bytes;
        if (d > 0) fits = fits && !__builtin_mul_overflow(bytes, layout.shape[d], &bytes);
    }
    if (record && recordBytes_ != 0) layout.stride.front() = recordBytes_;
    layout.readable = layout.typeBytes != 0 && fits;
    return layout;
}

bool ClassicDataReader::Read(int varid, nc_type type, const std::size_t* start, const std::size_t* count,
                             void* to) const {
    if (varid < 0 || static_cast<std::size_t>(varid) >= layouts_.size()) return false;
    const Layout& layout = layouts_[static_cast<std::size_t>(varid)];
    if (layout.type != type || !layout.readable) return false;
    const std::size_t rank = layout.shape.size();
    std::uint64_t offset = layout.begin, last = layout.begin, values = 1;
    for (std::size_t d = 0; d < rank; ++d) {
        if (start[d] > layout.shape[d] || count[d] > layout.shape[d] - start[d]) return false;
        values *= count[d];
    }
    if (values == 0) return true;
    // A damaged header may put a range past 2^64 bytes: declined, never wrapped round to another place.
    for (std::size_t d = 0; d < rank; ++d) {
        std::uint64_t first = 0, end = 0;
        if (__builtin_mul_overflow(std::uint64_t{start[d]}, layout.stride[d], &first) ||
            __builtin_mul_overflow(std::uint64_t{start[d] + count[d] - 1}, layout.stride[d], &end) ||
            __builtin_add_overflow(offset, first, &offset) || __builtin_add_overflow(last, end, &last)) {
            return false;
        }
    }
    if (last > fileBytes_ || layout.typeBytes > fileBytes_ - last) return false;
    // The innermost dimensions whose indices follow one another in the file, read whole but for the
    // outermost of them, make one run; the dimensions before them are stepped through, a run per step.
    std::uint64_t run = layout.typeBytes;
    std::size_t outer = rank;
    while (outer > 0 && layout.stride[outer - 1] == run) {
        const std::size_t d = --outer;
        run *= count[d];
        if (count[d] != layout.shape[d]) break;
    }
    auto* bytes = static_cast<unsigned char*>(to);
    if (!ReadRuns(layout, count, outer, offset, run, bytes)) return false;
    ToHostOrder(bytes, static_cast<std::size_t>(values), layout.typeBytes);
    return true;
}

bool ClassicDataReader::ReadRuns(const Layout& layout, const std::size_t* count, std::size_t outer,
                                 std::uint64_t offset, std::uint64_t run, unsigned char* to) const {
    if (outer == 0) return ReadAt(fd_, to, run, offset);
    std::vector<std::size_t> index(outer, 0);
    // Steps to the next run's offset, as an odometer over the outer dimensions.
    const auto next = [&] {
        for (std::size_t d = outer; d-- > 0;) {
            if (++index[d] < count[d]) {
                offset += layout.stride[d];
                return true;
            }
            index[d] = 0;
            offset -= (count[d] - 1) * layout.stride[d];
        }
        return false;
    };
    if (run >= kDirectRunBytes) {
        do {
            if (!ReadAt(fd_, to, run, offset)) return false;
            to += run;
        } while (next());
        return true;
    }
    Gather gather(fd_, run, to);
    do {
        if (!gather.Add(offset)) return false;
    } while (next());
    return gather.Flush();
}

}  // namespace ncio
