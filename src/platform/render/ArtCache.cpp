/*
 * Stores rasters and natural sizes as files, each a 64-byte header followed by the pixels, if
 * there are any. load and load_natural both go through read, which checks the header before it
 * reads pixels and turns a failed check into a warning and a miss. save and save_natural both go
 * through write, which fills a temporary file, renames it into place and, after the first success,
 * calls trim. A 0 x 0 key stands for the size-only entry. The changing state that threads share in
 * memory sits in Shared; the rest passes through the folder.
 */
#include "platform/render/ArtCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>

namespace qv {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'Q', 'V', 'A', 'R', 'T', '0', '1', '\n'};
// A temporary file older than this is left over from a run that stopped while writing.
constexpr auto kStaleTemp = std::chrono::minutes(10);

// Little-endian on disk, whatever the machine.
struct Header {
  char magic[8];
  uint64_t content_hash;
  uint64_t content_size;
  uint32_t width, height;  // of the pixels that follow; 0 x 0: only the natural size
  // A raster's: the size its key asked for, which the rasteriser may miss by a pixel as it keeps
  // the picture's shape (0 x 0, as files of earlier runs have it: the pixels' own size). A
  // size-only entry's: the natural size.
  uint32_t natural_width, natural_height;
  uint32_t format;
  uint32_t reserved;
  uint64_t pixel_hash;
  uint64_t header_hash;  // of everything above
};
// encode and decode use fixed offsets that add up to these 64 bytes, and the header hash covers
// the first 56, so a changed field has to be carried through all of them.
static_assert(sizeof(Header) == 64);

// r must lie between 1 and 63, since a shift by 64 is undefined; the calls here pass 1 to 31.
uint64_t rotl(uint64_t v, int r) { return (v << r) | (v >> (64 - r)); }

// Builds the value from the last byte down, so p needs no alignment and the result is the same on
// every machine.
uint64_t load64(const unsigned char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

void put32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void put64(unsigned char* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
uint32_t get32(const unsigned char* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// The header as bytes, in the order of the struct.
void encode(const Header& h, unsigned char out[64]) {
  std::memcpy(out, h.magic, 8);
  put64(out + 8, h.content_hash);
  put64(out + 16, h.content_size);
  put32(out + 24, h.width);
  put32(out + 28, h.height);
  put32(out + 32, h.natural_width);
  put32(out + 36, h.natural_height);
  put32(out + 40, h.format);
  put32(out + 44, h.reserved);
  put64(out + 48, h.pixel_hash);
  put64(out + 56, h.header_hash);
}

Header decode(const unsigned char in[64]) {
  Header h{};
  std::memcpy(h.magic, in, 8);
  h.content_hash = load64(in + 8);
  h.content_size = load64(in + 16);
  h.width = get32(in + 24);
  h.height = get32(in + 28);
  h.natural_width = get32(in + 32);
  h.natural_height = get32(in + 36);
  h.format = get32(in + 40);
  h.reserved = get32(in + 44);
  h.pixel_hash = load64(in + 48);
  h.header_hash = load64(in + 56);
  return h;
}

// A short read is carried on and an interrupted one retried; the end of the file before n bytes
// counts as failure.
bool read_all(int fd, unsigned char* p, size_t n) {
  while (n > 0) {
    const ssize_t got = ::read(fd, p, n);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

bool write_all(int fd, const unsigned char* p, size_t n) {
  while (n > 0) {
    const ssize_t put = ::write(fd, p, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    p += put;
    n -= static_cast<size_t>(put);
  }
  return true;
}

}  // namespace

// File names and checksums on disk both come from this, so any change to it turns the kept entries
// into misses. For 45 bytes, one round of the lanes takes 32, one step takes 8 and the last loop
// takes 5. With size 0 the pointer is not read and may be null.
uint64_t hash_bytes(const void* data, size_t size, uint64_t seed) {
  // Eight bytes a step, four lanes: fast enough that checking a full-screen background costs
  // far less than reading it.
  constexpr uint64_t k1 = 0x9E3779B185EBCA87ull, k2 = 0xC2B2AE3D27D4EB4Full, k3 = 0x165667B19E3779F9ull;
  const auto* p = static_cast<const unsigned char*>(data);
  uint64_t lane[4] = {seed + k1 + k2, seed + k2, seed, seed - k1};
  size_t i = 0;
  for (; i + 32 <= size; i += 32)
    for (int l = 0; l < 4; ++l) lane[l] = rotl(lane[l] + load64(p + i + 8 * l) * k2, 31) * k1;
  uint64_t h = rotl(lane[0], 1) + rotl(lane[1], 7) + rotl(lane[2], 12) + rotl(lane[3], 18) + size;
  for (; i + 8 <= size; i += 8) h = rotl(h ^ (rotl(load64(p + i) * k2, 31) * k1), 27) * k1 + k3;
  for (; i < size; ++i) h = rotl(h ^ (p[i] * k3), 11) * k1;
  h ^= h >> 33;
  h *= k2;
  h ^= h >> 29;
  h *= k3;
  h ^= h >> 32;
  return h;
}

ArtKey ArtKey::of(std::string_view content, int width, int height) {
  return {hash_bytes(content.data(), content.size()), content.size(), width, height};
}

std::string ArtKey::file_name() const {
  // The longest name has 68 characters: 16 hash digits, 20 for the length, 11 for each side, the
  // separators and the ending.
  char buf[96];
  if (width == 0 && height == 0)
    std::snprintf(buf, sizeof buf, "%016llx-%llu-natural.raster", static_cast<unsigned long long>(content_hash),
                  static_cast<unsigned long long>(content_size));
  else
    std::snprintf(buf, sizeof buf, "%016llx-%llu-%dx%d.raster", static_cast<unsigned long long>(content_hash),
                  static_cast<unsigned long long>(content_size), width, height);
  return buf;
}

// Copies of an ArtCache point to the same Shared, so they warn once and trim once between them.
// The serial is atomic because write takes it without the mutex.
struct ArtCache::Shared {
  std::mutex mutex;
  std::set<std::string> warned;
  std::vector<std::string> pending;
  bool trimmed = false;
  std::atomic<uint64_t> serial{0};
};

ArtCache::ArtCache(fs::path dir, uint64_t limit_bytes) : dir_(std::move(dir)), limit_(limit_bytes), shared_(std::make_shared<Shared>()) {}

std::optional<fs::path> ArtCache::default_dir() {
  // A relative or empty path is passed over, and the next variable is tried.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "quivorn" / "art";
  if (const char* home = std::getenv("HOME"); home && *home == '/') return fs::path(home) / ".cache" / "quivorn" / "art";
  return std::nullopt;
}

// Takes the mutex, so it must not be called with the mutex held. Lines stay in warned after
// take_warnings empties pending, which keeps a repeated problem from being reported again.
void ArtCache::warn(const std::string& line) const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  if (shared_->warned.insert(line).second) shared_->pending.push_back("Art cache: " + line);
}

std::vector<std::string> ArtCache::take_warnings() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return std::exchange(shared_->pending, {});
}

// A non-null natural asks for the size-only entry: the size goes there and an empty raster is
// returned just to say yes. A null allowed skips the layout check.
std::optional<ArtRaster> ArtCache::read(const ArtKey& key, const std::vector<uint32_t>* allowed, std::pair<int, int>* natural) const {
  const fs::path path = dir_ / key.file_name();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;  // not kept yet: the usual miss, nothing to say
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  auto distrust = [&](const char* why) -> std::optional<ArtRaster> {
    warn(path.string() + " is not to be trusted (" + why + "); the picture is rasterised again and the file rewritten");
    return std::nullopt;
  };
  struct stat st{};
  // Asks the open descriptor, not the path: if another run renames a new file into place
  // meanwhile, this read stays on the old one from start to end.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return distrust("not a regular file");
  unsigned char raw[64];
  if (st.st_size < 64 || !read_all(fd, raw, 64)) return distrust("shorter than its header");
  const Header h = decode(raw);
  if (std::memcmp(h.magic, kMagic, 8) != 0) return distrust("not a file of this cache");
  if (h.header_hash != hash_bytes(raw, 56)) return distrust("its header is damaged");
  // Works out which size the file was saved for. A key of 100 x 50 rasterised to 100 x 49 has both
  // pairs set, so the natural pair, 100 x 50, is compared. With a natural pair of 0 x 0 the
  // pixels' own size is compared. A size-only entry has no pixels, so it compares as 0 x 0 and
  // matches the cleared key.
  const bool asked_apart = (h.width || h.height) && (h.natural_width || h.natural_height);
  const uint32_t asked_w = asked_apart ? h.natural_width : h.width, asked_h = asked_apart ? h.natural_height : h.height;
  if (h.content_hash != key.content_hash || h.content_size != key.content_size || asked_w != static_cast<uint32_t>(key.width) ||
      asked_h != static_cast<uint32_t>(key.height))
    return distrust("it holds another picture or size");
  // Has to come before the multiplication by 4: two 32-bit sides always fit in 64 bits when
  // multiplied, but four times that may not. Past this check the pixels take at most 64 MiB.
  if (static_cast<uint64_t>(h.width) * h.height > static_cast<uint64_t>(kMaxPixels)) return distrust("larger than any picture it keeps");
  const uint64_t bytes = static_cast<uint64_t>(h.width) * h.height * 4;
  // Checked before the pixel buffer is allocated, so a header cannot ask for more memory than the
  // file has bytes. A 100 x 49 raster needs 64 + 19600 = 19664.
  if (static_cast<uint64_t>(st.st_size) != 64 + bytes) return distrust("its length does not match its size");
  if (natural) {
    if (h.natural_width == 0 || h.natural_height == 0 || h.natural_width > 1u << 20 || h.natural_height > 1u << 20)
      return distrust("no natural size");
    *natural = {static_cast<int>(h.natural_width), static_cast<int>(h.natural_height)};
    return ArtRaster{};
  }
  if (allowed && std::find(allowed->begin(), allowed->end(), h.format) == allowed->end()) return distrust("pixels of an unknown layout");
  ArtRaster r;
  r.width = static_cast<int>(h.width);
  r.height = static_cast<int>(h.height);
  r.format = h.format;
  r.pixels.resize(bytes);
  if (!read_all(fd, r.pixels.data(), r.pixels.size())) return distrust("cut short");
  if (hash_bytes(r.pixels.data(), r.pixels.size()) != h.pixel_hash) return distrust("its pixels are damaged");
  // A kept picture in use stays: the trim lets go of the least recently used first.
  ::futimens(fd, nullptr);
  return r;
}

// With a raster, natural is ignored and the key's size is stored in its place; without one, only
// natural is stored. The result says whether the file is in place, whatever trim then manages to
// remove.
bool ArtCache::write(const ArtKey& key, const ArtRaster* raster, std::pair<int, int> natural) const {
  std::error_code ec;
  fs::create_directories(dir_, ec);
  if (ec) {
    warn("cannot make " + dir_.string() + " (" + ec.message() + "); pictures are rasterised anew each run");
    return false;
  }
  Header h{};
  std::memcpy(h.magic, kMagic, 8);
  h.content_hash = key.content_hash;
  h.content_size = key.content_size;
  if (raster) {
    h.width = static_cast<uint32_t>(raster->width);
    h.height = static_cast<uint32_t>(raster->height);
    h.natural_width = static_cast<uint32_t>(key.width);
    h.natural_height = static_cast<uint32_t>(key.height);
    h.format = raster->format;
    h.pixel_hash = hash_bytes(raster->pixels.data(), raster->pixels.size());
  } else {
    h.natural_width = static_cast<uint32_t>(natural.first);
    h.natural_height = static_cast<uint32_t>(natural.second);
    h.pixel_hash = hash_bytes(nullptr, 0);
  }
  unsigned char raw[64];
  encode(h, raw);
  // The hash is taken over encoded bytes, so the header is encoded once to compute it and again to
  // include it.
  h.header_hash = hash_bytes(raw, 56);
  encode(h, raw);

  const std::string name = key.file_name();
  // The process id and the serial keep writers in different runs and threads apart, and O_EXCL
  // refuses a name already there. trim recognises the leading dot and the .tmp ending. Staying in
  // the same folder lets the rename replace the entry in one step.
  const fs::path temp = dir_ / ("." + name + "." + std::to_string(::getpid()) + "-" + std::to_string(shared_->serial++) + ".tmp");
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    warn("cannot write in " + dir_.string() + " (" + std::strerror(errno) + "); pictures are rasterised anew each run");
    return false;
  }
  bool ok = write_all(fd, raw, 64);
  if (ok && raster) ok = write_all(fd, raster->pixels.data(), raster->pixels.size());
  const int why = errno;
  // The descriptor is closed even after a failed write, and a failing close counts as a failed
  // write, since a delayed error may show up only here.
  ok = (::close(fd) == 0) && ok;
  // The rename is the one step another run can see: it finds the old file or the whole new one.
  if (ok) ok = ::rename(temp.c_str(), (dir_ / name).c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    warn("cannot write in " + dir_.string() + " (" + std::strerror(why ? why : errno) + "); pictures are rasterised anew each run");
    return false;
  }
  bool trim_now = false;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    // The exchange under the lock lets just one saver see false. trim itself runs after the lock
    // is released, so warnings from other threads need not wait for it.
    trim_now = !std::exchange(shared_->trimmed, true);
  }
  if (trim_now) trim();
  return true;
}

std::optional<ArtRaster> ArtCache::load(const ArtKey& key, const std::vector<uint32_t>& allowed_formats) const {
  // A 0 x 0 key would name the size-only entry, which holds no pixels.
  if (key.width <= 0 || key.height <= 0) return std::nullopt;
  return read(key, &allowed_formats, nullptr);
}

bool ArtCache::save(const ArtKey& key, const ArtRaster& raster) const {
  if (key.width <= 0 || key.height <= 0 || raster.width <= 0 || raster.height <= 0) return false;
  // Multiplied in 64 bits, as two large int sides could overflow. This and the next check refuse
  // rasters that read would reject for their size or length.
  if (static_cast<int64_t>(raster.width) * raster.height > kMaxPixels) return false;
  if (raster.pixels.size() != static_cast<size_t>(raster.width) * static_cast<size_t>(raster.height) * 4) return false;
  return write(key, &raster, {});
}

std::optional<std::pair<int, int>> ArtCache::load_natural(const ArtKey& content) const {
  ArtKey key = content;
  // The caller's width and height do not matter here; only the content picks the entry.
  key.width = key.height = 0;
  std::pair<int, int> size;
  if (!read(key, nullptr, &size)) return std::nullopt;
  return size;
}

bool ArtCache::save_natural(const ArtKey& content, int width, int height) const {
  if (width <= 0 || height <= 0) return false;
  ArtKey key = content;
  key.width = key.height = 0;
  return write(key, nullptr, {width, height});
}

// Uses error codes throughout, so a file that another run removes during the walk is skipped.
void ArtCache::trim() const {
  struct Entry {
    fs::path path;
    fs::file_time_type used;
    uint64_t size;
  };
  std::vector<Entry> entries;
  uint64_t total = 0;
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  for (auto it = fs::directory_iterator(dir_, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code e2;
    const std::string name = it->path().filename().string();
    const auto used = it->last_write_time(e2);
    if (e2 || !it->is_regular_file(e2)) continue;
    if (name.size() > 4 && name.front() == '.' && name.ends_with(".tmp")) {
      // A younger one may still be being written by another thread or run. Old ones go even when
      // the folder is under its limit.
      if (now - used > kStaleTemp) fs::remove(it->path(), e2);
      continue;
    }
    if (!name.ends_with(".raster")) continue;  // not ours: never touched
    const uint64_t size = it->file_size(e2);
    if (e2) continue;
    entries.push_back({it->path(), used, size});
    total += size;
  }
  if (total <= limit_) return;
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
  // Down to three quarters, so the next runs do not trim again at once.
  for (const Entry& e : entries) {
    // With the default limit of 512 MiB, a folder of 600 MiB shrinks until it holds 384 MiB or
    // less.
    if (total <= limit_ / 4 * 3) break;
    std::error_code e2;
    if (fs::remove(e.path, e2)) total -= e.size;
  }
}

}  // namespace qv
