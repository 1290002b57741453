/*
 * Turns an argument list into rendered clips, level figures and an exit code. The command line is
 * checked in full first, then the output folder is made, and only then does the loop read, render,
 * print and write one recipe at a time. A fault inside the loop is counted rather than passed on,
 * so later recipes still run.
 */
#include "sfx/SfxCommand.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <iomanip>

#include "platform/core/ContentError.h"
#include "sfx/AudioFormat.h"
#include "sfx/ClipStats.h"
#include "sfx/RecipeReader.h"
#include "sfx/SoundRenderer.h"
#include "sfx/WavFile.h"

namespace qv::sfx {

namespace {

// The seam goes through std::to_string, so it shows six decimals where the other figures have
// four; one-shots leave it out.
void print_stats(std::ostream& out, const std::string& name, const Clip& clip) {
  const ClipStats s = ClipStats::of(clip);
  out << std::fixed << std::setprecision(4) << name << ": " << s.seconds << " s, peak " << s.peak << ", rms "
      << s.rms << ", dc " << s.dc << ", ends " << s.first << "/" << s.last << (clip.loop ? ", loop seam " : "")
      << (clip.loop ? std::to_string(s.seam) : "") << "\n";
  out.unsetf(std::ios::floatfield);
}

}  // namespace

int SfxCommand::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CLI::App app{"Renders Quivorn sound recipes (JSON) into 16-bit mono 44.1 kHz WAV clips.", "qv_sfxgen"};
  std::vector<std::string> recipes;
  std::string output;
  std::string out_dir;
  bool stats = false;
  app.add_option("recipes", recipes, "Recipe files")->required();
  auto* out_opt = app.add_option("-o,--output", output, "Output WAV file (one recipe only)");
  auto* dir_opt = app.add_option("-d,--out-dir", out_dir, "Output folder; each clip is <recipe name>.wav");
  out_opt->excludes(dir_opt);
  app.add_flag("--stats", stats, "Print duration, peak, rms, DC and end levels of each clip");

  // CLI11's vector overload of parse takes arguments from the back, so a.json --stats must go in
  // as --stats a.json.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    // A help request also arrives as a ParseError, but with exit code 0; every non-zero CLI11 code
    // is folded into 2.
    return app.exit(e, out, err) == 0 ? 0 : 2;
  }
  if (!output.empty() && recipes.size() != 1) {
    err << "qv_sfxgen: --output takes exactly one recipe; use --out-dir for several\n";
    return 2;
  }
  if (output.empty() && out_dir.empty() && !stats) {
    err << "qv_sfxgen: nothing to do: give --output, --out-dir or --stats\n";
    return 2;
  }
  if (!out_dir.empty()) {
    // A folder that already exists sets no error here. A real failure ends the run before any
    // recipe is read.
    std::error_code ec;
    std::filesystem::create_directories(out_dir, ec);
    if (ec) {
      err << "qv_sfxgen: " << out_dir << ": cannot create the folder: " << ec.message() << "\n";
      return 1;
    }
  }

  int failures = 0;
  for (const std::string& file : recipes) {
    try {
      const SoundRecipe recipe = RecipeReader::read_file(file);
      const Clip clip = SoundRenderer::render(recipe);
      if (clip.clipped > 0)
        err << "qv_sfxgen: warning: " << file << ": " << clip.clipped
            << " samples went past full scale and were limited; lower 'volume'\n";
      // Printed before either write, so the figures appear even if saving the clip then fails.
      if (stats) print_stats(out, recipe.name, clip);
      if (!output.empty()) WavFile::write(output, clip.samples, kSampleRate);
      if (!out_dir.empty())
        WavFile::write(std::filesystem::path(out_dir) / (recipe.name + ".wav"), clip.samples, kSampleRate);
    } catch (const ContentError& e) {
      err << "qv_sfxgen: error: " << e.what() << "\n";
      ++failures;
    } catch (const std::exception& e) {
      err << "qv_sfxgen: error: " << e.what() << "\n";
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace qv::sfx
