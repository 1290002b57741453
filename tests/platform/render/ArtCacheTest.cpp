// Rasters kept on disk between runs: found by content and size, distrusted when damaged or
// foreign (and then written over), never seen half-written, trimmed oldest first.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "platform/render/ArtCache.h"
#include "platform/render/SceneKit.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using testing::TempContent;

constexpr uint32_t kFormat = 376840196;  // SDL's ABGR8888 tag; the cache treats it as opaque

ArtRaster raster(int w, int h, unsigned char seed) {
  ArtRaster r{w, h, kFormat, {}};
  r.pixels.resize(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < r.pixels.size(); ++i) r.pixels[i] = static_cast<unsigned char>(seed + i * 7);
  return r;
}

std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_text(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes; }

int count_with(const std::vector<std::string>& lines, const std::string& part) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

TEST(ArtCache, KeepsARasterByContentAndDrawnSize) {
  TempContent tmp;
  const ArtCache cache(tmp.root() / "cache" / "art");  // made on the first save
  const ArtKey key = ArtKey::of("<svg>one</svg>", 6, 4);
  EXPECT_FALSE(cache.load(key, {kFormat})) << "nothing kept yet";
  ASSERT_TRUE(cache.save(key, raster(6, 4, 1)));
  const auto back = cache.load(key, {kFormat});
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixels, raster(6, 4, 1).pixels);
  EXPECT_EQ(back->format, kFormat);

  EXPECT_FALSE(cache.load(ArtKey::of("<svg>one</svg>", 7, 4), {kFormat})) << "another drawn size";
  EXPECT_FALSE(cache.load(ArtKey::of("<svg>two</svg>", 6, 4), {kFormat})) << "edited art is never drawn stale";
  EXPECT_FALSE(cache.load(key, {kFormat + 1})) << "pixels the caller cannot use";
  const auto warnings = cache.take_warnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings.front().find("unknown layout"), std::string::npos) << warnings.front();

  EXPECT_FALSE(cache.load_natural(key));
  ASSERT_TRUE(cache.save_natural(key, 120, 80));
  EXPECT_EQ(cache.load_natural(ArtKey::of("<svg>one</svg>", 0, 0)), (std::pair<int, int>{120, 80}));
  EXPECT_TRUE(cache.load(key, {kFormat})) << "the natural size is an entry of its own";
}

// The rasteriser keeps a picture's shape, so what it hands back for an asked size can be a
// pixel off it; the raster is kept under the size asked, which is what the next run asks again.
// Files of earlier runs, which did not note the asked size apart, still count.
TEST(ArtCache, ARasterAPixelOffItsAskedSizeIsFoundUnderTheSizeAsked) {
  TempContent tmp;
  const ArtCache cache(tmp.root() / "art");
  const ArtKey asked = ArtKey::of("<svg>wide</svg>", 1297, 729);
  ASSERT_TRUE(cache.save(asked, raster(1297, 730, 3)));
  auto back = cache.load(asked, {kFormat});
  ASSERT_TRUE(back);
  EXPECT_EQ(back->height, 730);
  EXPECT_EQ(back->pixels, raster(1297, 730, 3).pixels);
  EXPECT_FALSE(cache.load(ArtKey::of("<svg>wide</svg>", 1297, 730), {kFormat})) << "found only under the size asked";

  const ArtKey exact = ArtKey::of("<svg>exact</svg>", 6, 4);
  ASSERT_TRUE(cache.save(exact, raster(6, 4, 5)));
  const fs::path file = cache.dir() / exact.file_name();
  std::string bytes = read_text(file);
  for (int i = 32; i < 40; ++i) bytes[i] = 0;  // no asked size of its own, as earlier runs wrote
  uint64_t header_hash = hash_bytes(bytes.data(), 56);
  for (int i = 0; i < 8; ++i) bytes[56 + i] = static_cast<char>(header_hash >> (8 * i));
  write_text(file, bytes);
  back = cache.load(exact, {kFormat});
  ASSERT_TRUE(back) << "an earlier run's file";
  EXPECT_EQ(back->pixels, raster(6, 4, 5).pixels);
  EXPECT_TRUE(cache.take_warnings().empty());
}

// Each damage leaves a file under the entry's own name; it is ignored (with a line naming it)
// and the next save writes it over.
TEST(ArtCache, ADamagedOrForeignFileIsIgnoredAndRewritten) {
  const ArtKey key = ArtKey::of("<svg>art</svg>", 5, 3);
  const ArtKey other = ArtKey::of("<svg>other</svg>", 5, 3);
  struct Case {
    const char* what;
    std::function<void(const fs::path& file, const ArtCache& cache)> damage;
    const char* reason;
  };
  const Case cases[] = {
      {"text of another program", [](const fs::path& f, const ArtCache&) { write_text(f, "P6\n5 3\n255\n" + std::string(90, '.')); }, "not a file of this cache"},
      {"cut short", [](const fs::path& f, const ArtCache&) { fs::resize_file(f, fs::file_size(f) - 9); }, "does not match its size"},
      {"empty", [](const fs::path& f, const ArtCache&) { write_text(f, ""); }, "shorter than its header"},
      {"a flipped pixel bit",
       [](const fs::path& f, const ArtCache&) {
         std::string b = read_text(f);
         b[b.size() - 2] ^= 0x10;
         write_text(f, b);
       },
       "its pixels are damaged"},
      {"a flipped header bit (the width)",
       [](const fs::path& f, const ArtCache&) {
         std::string b = read_text(f);
         b[24] ^= 0x01;
         write_text(f, b);
       },
       "its header is damaged"},
      {"another picture's entry renamed to this one",
       [&](const fs::path& f, const ArtCache& cache) {
         cache.save(other, raster(5, 3, 9));
         fs::rename(cache.dir() / other.file_name(), f);
       },
       "it holds another picture or size"},
      {"a folder in its place",
       [](const fs::path& f, const ArtCache&) {
         fs::remove(f);
         fs::create_directory(f);
       },
       "not a regular file"},
  };
  for (const Case& c : cases) {
    TempContent tmp;
    const ArtCache cache(tmp.root());
    ASSERT_TRUE(cache.save(key, raster(5, 3, 2)));
    const fs::path file = tmp.root() / key.file_name();
    c.damage(file, cache);
    EXPECT_FALSE(cache.load(key, {kFormat})) << c.what;
    const auto warnings = cache.take_warnings();
    EXPECT_EQ(count_with(warnings, file.string()), 1) << c.what;
    EXPECT_EQ(count_with(warnings, c.reason), 1) << c.what << ": " << (warnings.empty() ? "" : warnings.front());
    if (fs::is_directory(file)) fs::remove(file);
    ASSERT_TRUE(cache.save(key, raster(5, 3, 2))) << c.what;
    const auto back = cache.load(key, {kFormat});
    ASSERT_TRUE(back) << c.what << ": the rewritten entry is trusted again";
    EXPECT_EQ(back->pixels, raster(5, 3, 2).pixels) << c.what;
  }
}

// Writers and readers of one entry at once: a reader finds nothing or the whole picture, and
// no temporary file is left behind.
TEST(ArtCache, ConcurrentRunsNeverSeeAHalfWrittenFile) {
  TempContent tmp;
  const ArtKey key = ArtKey::of("<svg>busy</svg>", 256, 256);
  const ArtRaster picture = raster(256, 256, 3);
  std::atomic<bool> stop{false};
  std::atomic<int> whole{0}, wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t)
    threads.emplace_back([&] {
      const ArtCache writer(tmp.root());  // a run of its own
      for (int i = 0; i < 40; ++i) writer.save(key, picture);
    });
  for (int t = 0; t < 3; ++t)
    threads.emplace_back([&] {
      const ArtCache reader(tmp.root());
      while (!stop) {
        if (auto r = reader.load(key, {kFormat})) (r->pixels == picture.pixels ? whole : wrong)++;
        if (!reader.take_warnings().empty()) wrong++;
      }
    });
  for (int t = 0; t < 3; ++t) threads[t].join();
  stop = true;
  for (size_t t = 3; t < threads.size(); ++t) threads[t].join();
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(whole, 0);
  for (const auto& e : fs::directory_iterator(tmp.root())) EXPECT_EQ(e.path().filename(), key.file_name());
}

TEST(ArtCache, TrimsTheLeastRecentlyUsedEntriesAndLeftoverTemporaryFiles) {
  TempContent tmp;
  const uint64_t entry = 64 + 32 * 32 * 4;
  const ArtCache cache(tmp.root(), entry * 4);  // room for four
  const auto now = fs::file_time_type::clock::now();
  std::vector<ArtKey> keys;
  for (int i = 0; i < 6; ++i) {
    keys.push_back(ArtKey::of("<svg>" + std::to_string(i) + "</svg>", 32, 32));
    ASSERT_TRUE(cache.save(keys.back(), raster(32, 32, static_cast<unsigned char>(i))));
    fs::last_write_time(tmp.root() / keys.back().file_name(), now - std::chrono::hours(10 - i));
  }
  // Entry 0 is the oldest written but was just drawn: it counts as recently used.
  ASSERT_TRUE(cache.load(keys[0], {kFormat}));
  tmp.write(".left-over.raster.123-0.tmp", "half");
  fs::last_write_time(tmp.root() / ".left-over.raster.123-0.tmp", now - std::chrono::hours(1));
  tmp.write(".being-written.raster.456-0.tmp", "half");
  tmp.write("notes.txt", std::string(entry * 2, 'x'));  // not ours: never counted nor touched

  cache.trim();
  std::vector<bool> kept;
  for (const ArtKey& k : keys) kept.push_back(fs::exists(tmp.root() / k.file_name()));
  EXPECT_EQ(kept, (std::vector<bool>{true, false, false, false, true, true})) << "down to three quarters of the limit, oldest first";
  EXPECT_FALSE(fs::exists(tmp.root() / ".left-over.raster.123-0.tmp"));
  EXPECT_TRUE(fs::exists(tmp.root() / ".being-written.raster.456-0.tmp")) << "another run may be writing it now";
  EXPECT_TRUE(fs::exists(tmp.root() / "notes.txt"));
}

TEST(ArtCache, AFolderItCannotWriteCostsOnlyTheKeeping) {
  TempContent tmp;
  tmp.write("file", "a file where the folder should be");
  const ArtCache cache(tmp.root() / "file" / "art");
  const ArtKey key = ArtKey::of("<svg/>", 2, 2);
  EXPECT_FALSE(cache.save(key, raster(2, 2, 0)));
  EXPECT_FALSE(cache.save(ArtKey::of("<svg>b</svg>", 2, 2), raster(2, 2, 0)));
  EXPECT_FALSE(cache.load(key, {kFormat}));
  const auto warnings = cache.take_warnings();
  ASSERT_EQ(warnings.size(), 1u) << "said once";
  EXPECT_NE(warnings.front().find((tmp.root() / "file" / "art").string()), std::string::npos) << warnings.front();
}

}  // namespace
}  // namespace qv
