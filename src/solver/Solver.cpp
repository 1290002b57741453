#include "solver/Solver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

#include "platform/core/ContentError.h"
#include "platform/physics/PhysicsBody.h"
#include "solver/ForkPool.h"

namespace qv::solver {

using nlohmann::json;

namespace {

constexpr double kCoarse = 0.5;   // degrees between first-sweep aims
constexpr double kFine = 0.05;    // the finest step: refinement and tolerance probes
constexpr double kHold = 0.6;     // seconds a shot's press is held before release
constexpr double kSlack = 0.25;   // seconds from a settled level to the next press
constexpr double kSettleCap = 4.0;  // seconds after a flight the level may take to come to rest
constexpr double kFlightCap = 12.0; // seconds after a release a shot may take in all
constexpr int kBeam = 4;          // positions swept per arrow deeper
// A win whose narrowest shot is finer than this is fragile: the other positions of the same depth
// are swept too, for a steadier route with as few arrows.
constexpr double kFragile = 0.3;
constexpr int kMeasuredWins = 4;  // fragile wins whose tolerances are measured to pick the steadiest
constexpr int kRefineRounds = 4;  // 0.5 -> under 0.05 degrees
constexpr int kProbeMax = 100;    // fine steps to each side a tolerance is measured over: 5 degrees is forgiving enough

double round_to(double v, double scale) { return std::round(v * scale) / scale; }
double grid_up(double t) { return round_to(std::ceil(t / 0.05 - 1e-6) * 0.05, 100.0); }

struct Shot {
  double aim = 0.0;
  double launch = 0.0;
  Vec2 world;
  double press = 0.0;
  double release = 0.0;
};

json point_json(Vec2 p) { return json::array({round_to(p.x, 10000.0), round_to(p.y, 10000.0)}); }

json shot_events(const Shot& s) {
  return json::array({{{"t", s.press}, {"pointer", "down"}, {"world", point_json(s.world)}}, {{"t", s.release}, {"pointer", "up"}}});
}

json timeline_of(const std::vector<Shot>& shots) {
  json all = json::array();
  for (const Shot& s : shots)
    for (const auto& e : shot_events(s)) all.push_back(e);
  return all;
}

Shot shot_from(const json& r) {
  Shot s;
  s.aim = r.at("aim").get<double>();
  s.launch = r.value("launch", 0.0);
  s.world = {r.at("world")[0].get<float>(), r.at("world")[1].get<float>()};
  s.press = r.at("press").get<double>();
  s.release = r.at("release").get<double>();
  return s;
}

// The direction of the arrow that has just left, if one has.
std::optional<double> launched_arrow(const LevelRun& run) {
  for (SceneObject* arrow : run.runtime().find_all_with_tag("ARROWS")) {
    Vec2 v;
    if (const auto* body = arrow->get_component<PhysicsBody>()) v = body->velocity();
    if (v.sqr_length() > 1e-6f) return std::atan2(v.y, v.x) * 180.0 / 3.14159265358979323846;
    return arrow->rotation();
  }
  return std::nullopt;
}

json outcome_json(const LevelRun& run) {
  const LevelState s = run.state();
  return {{"verdict", verdict_name(s.verdict)}, {"arrows_left", s.arrows_left}, {"kills", s.kills}, {"stars", s.stars},
          {"frame", run.frame()},         {"time", round_to(run.time(), 1000.0)}};
}

}  // namespace

json play_candidate(LevelRun& run, const AimRange& range, double aim, double wait) {
  const auto point = range.pointer_for(run, aim);
  if (!point) return {{"aim", aim}, {"skip", true}};
  Shot s;
  s.aim = aim;
  s.world = *point;
  s.press = grid_up(run.time() + kSlack + wait);
  s.release = round_to(s.press + kHold, 100.0);
  run.add_events(shot_events(s));
  std::optional<double> launch;
  std::optional<double> flight_end;
  bool fired = false;
  while (run.time() < s.release + kFlightCap) {
    run.step();
    const LevelState st = run.state();
    if (!launch && run.time() >= s.release - 1e-9)
      if ((launch = launched_arrow(run))) fired = true;
    if (st.verdict != Verdict::none) break;
    if (!fired && run.time() > s.release + 0.3) break;  // the bow refused the shot
    if (fired && !st.arrow_out) {
      if (!flight_end) flight_end = run.time();
      if (run.at_rest() || run.time() > *flight_end + kSettleCap) break;
    }
  }
  json out = outcome_json(run);
  out["aim"] = aim;
  out["world"] = point_json(s.world);
  out["press"] = s.press;
  out["release"] = s.release;
  out["fired"] = fired;
  if (launch) out["launch"] = round_to(*launch, 10000.0);
  out["signature"] = run.signature();
  return out;
}

namespace {

// The position the search shoots from: the shots so far and the frame they settle at.
struct Node {
  std::vector<Shot> shots;
  uint64_t ready_frame = 0;
  std::string signature;
  int kills = 0;
  int arrows_left = 0;
  double narrowest = 1e9;  // degrees: the narrowest run of aims among the shots that led here
};

struct Sample {
  double aim = 0.0;
  json result;
  std::string cls;  // outcome class: "W", "L", "X" (no shot) or the signature left behind
};

class Search {
 public:
  Search(const SolveOptions& o, const ScreenShape& screen) : options_(o) {
    setup_.content_dir = o.content_dir;
    setup_.fallback_dirs = o.fallback_dirs;
    setup_.scene = o.scene;
    setup_.screen = screen;
    setup_.store = o.store;
  }

  ScreenSolve run();

 private:
  void say(const std::string& what) const {
    if (options_.progress) options_.progress(options_.scene + " " + setup_.screen.text() + ": " + what);
  }

  // The first playable moment: the aim range, the frame and the level's signature there.
  json probe_root() {
    return run_in_child([&] {
      LevelRun run(setup_);
      if (!run.run_until_playable()) return json{{"error", "the level never lets the player shoot (no level controller, or a countdown that does not end)"}};
      const auto range = find_aim_range(run);
      if (!range) return json{{"error", "the level has no bow the solver knows (a skeletal hero or an arm that follows the pointer)"}};
      const LevelState st = run.state();
      return json{{"range", range->to_json()},       {"frame", run.frame()},          {"signature", run.signature()},
                  {"kills", st.kills},               {"arrows_left", st.arrows_left}, {"fingerprint", run.content_fingerprint()},
                  {"carriers", !run.runtime().find_all_with_tag("Lift").empty() || !run.runtime().find_all_with_tag("MovingPlat").empty()}};
    });
  }

  // Replays the node's shots in `run` up to its ready frame.
  bool reach(LevelRun& run, const Node& node) const {
    if (!run.run_until_playable()) return false;
    run.add_events(timeline_of(node.shots));
    while (run.frame() < node.ready_frame) run.step();
    return run.frame() == node.ready_frame;
  }

  static std::string class_of(const json& r) {
    if (r.value("skip", false) || !r.value("fired", false)) return "X";
    const std::string v = r.value("verdict", "none");
    if (v == "win") return "W";
    if (v == "loss") return "L";
    return r.value("signature", "");
  }

  // Sweeps the aim from the node, coarse then finer where a win begins or ends, all in one copy
  // of the game brought to the node.
  std::vector<Sample> sweep(const Node& node, double wait) {
    std::vector<double> aims;
    for (int k = 0;; ++k) {
      const double a = round_to(range_.low + k * kCoarse, 1000.0);
      if (a >= range_.high) {
        aims.push_back(range_.high);
        break;
      }
      aims.push_back(a);
    }
    const json r = run_in_child([&] {
      LevelRun run(setup_);
      if (!reach(run, node)) return json{{"error", "a position found earlier could not be reached again: the run is not deterministic"}};
      std::vector<Sample> samples;
      auto add = [&](const std::vector<double>& batch) {
        const auto results = run_forked(batch.size(), options_.jobs, [&](size_t i) { return play_candidate(run, range_, batch[i], wait); });
        for (size_t i = 0; i < batch.size(); ++i) samples.push_back({batch[i], results[i], class_of(results[i])});
        std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.aim < b.aim; });
      };
      add(aims);
      for (int round = 0; round < kRefineRounds; ++round) {
        std::vector<double> batch;
        for (size_t i = 0; i + 1 < samples.size(); ++i) {
          const Sample& a = samples[i];
          const Sample& b = samples[i + 1];
          if (a.cls == b.cls || (a.cls != "W" && b.cls != "W") || b.aim - a.aim <= kFine + 1e-9) continue;
          const double mid = round_to((a.aim + b.aim) / 2, 1000.0);
          if (mid > a.aim && mid < b.aim) batch.push_back(mid);
        }
        if (batch.empty()) break;
        add(batch);
      }
      json list = json::array();
      for (const Sample& x : samples) list.push_back(x.result);
      return json{{"results", list}};
    });
    if (r.contains("error")) throw ContentError("content/scenes/" + options_.scene + ".json", "", r["error"].get<std::string>());
    std::vector<Sample> samples;
    for (const json& one : r["results"]) {
      if (one.contains("error")) throw ContentError("content/scenes/" + options_.scene + ".json", "", "a candidate shot failed: " + one["error"].get<std::string>());
      samples.push_back({one.at("aim").get<double>(), one, class_of(one)});
    }
    candidates_ += static_cast<int>(samples.size());
    return samples;
  }

  struct Run {
    size_t first = 0, last = 0;  // sample indices, inclusive
    double span(const std::vector<Sample>& s) const { return s[last].aim - s[first].aim; }
  };

  static std::vector<Run> runs_of(const std::vector<Sample>& s, const std::function<bool(const Sample&)>& in, bool same_class) {
    std::vector<Run> out;
    for (size_t i = 0; i < s.size(); ++i) {
      if (!in(s[i])) continue;
      if (!out.empty() && out.back().last + 1 == i && (!same_class || s[out.back().first].cls == s[i].cls)) out.back().last = i;
      else out.push_back({i, i});
    }
    return out;
  }

  static size_t middle(const std::vector<Sample>& s, const Run& r) {
    const double mid = (s[r.first].aim + s[r.last].aim) / 2;
    size_t best = r.first;
    for (size_t i = r.first; i <= r.last; ++i)
      if (std::fabs(s[i].aim - mid) < std::fabs(s[best].aim - mid)) best = i;
    return best;
  }

  struct Win {
    Node node;
    Shot shot;
    double span = 0.0;
    json result;
    double narrowest() const { return std::min(node.narrowest, span); }
  };
  // The widest narrowest shot among the wins; -1 without a win.
  static double steadiest(const std::vector<Win>& wins) {
    double best = -1.0;
    for (const Win& w : wins) best = std::max(best, w.narrowest());
    return best;
  }

  // Sweeps shot after shot from `root`, each shot `waits` seconds after the level settles, until
  // a depth with wins; fills the first shot's figures into `out` on the first pass.
  std::vector<Win> search(const Node& root, const std::vector<double>& waits, ScreenSolve& out);
  // Moves each shot to the middle of its winning interval and measures the intervals.
  std::vector<double> tolerances(std::vector<Shot>& shots, int stars, bool centre);
  // The winning interval around shot i (aim + k * kFine, the others fixed): its width in launch
  // degrees, and the shot at its middle when that is not the shot itself.
  struct Interval {
    double width = 0.0;
    json centre;
  };
  Interval probe_interval(const std::vector<Shot>& shots, size_t i, int stars);

  SolveOptions options_;
  RunSetup setup_;
  AimRange range_;
  int candidates_ = 0;
};

Search::Interval Search::probe_interval(const std::vector<Shot>& shots, size_t i, int stars) {
  double last_release = 0.0;
  for (const Shot& s : shots) last_release = std::max(last_release, s.release);
  const json r = run_in_child([&] {
    LevelRun run(setup_);
    if (!run.run_until_playable()) return json{{"error", "the level never lets the player shoot"}};
    run.add_events(timeline_of(std::vector<Shot>(shots.begin(), shots.begin() + static_cast<std::ptrdiff_t>(i))));
    while (run.time() + run.setup().frame_dt < shots[i].press - 1e-9) run.step();
    int tried = 0;
    // Shot i moved by k fine steps, the others as they were: does the level still win so?
    auto probe = [&](const std::vector<int>& ks) {
      tried += static_cast<int>(ks.size());
      return run_forked(ks.size(), options_.jobs, [&](size_t j) {
        Shot varied = shots[i];
        varied.aim = round_to(shots[i].aim + ks[j] * kFine, 1000.0);
        const auto point = range_.pointer_for(run, varied.aim);
        if (!point) return json{{"win", false}, {"k", ks[j]}};
        varied.world = *point;
        std::vector<Shot> rest(shots.begin() + static_cast<std::ptrdiff_t>(i), shots.end());
        rest.front() = varied;
        run.add_events(timeline_of(rest));
        std::optional<double> launch;
        while (run.time() < last_release + kFlightCap) {
          run.step();
          if (!launch && run.time() >= varied.release - 1e-9) launch = launched_arrow(run);
          const LevelState st = run.state();
          if (st.verdict != Verdict::none) break;
          if (run.time() > last_release + 0.5 && run.at_rest()) break;
        }
        const LevelState st = run.state();
        json out = {{"win", st.verdict == Verdict::win && st.stars == stars}, {"k", ks[j]}, {"aim", varied.aim}, {"world", point_json(varied.world)}};
        if (launch) out["launch"] = round_to(*launch, 10000.0);
        return out;
      });
    };
    // Each side: the first steps one by one, then ever wider steps out to the limit, then
    // halving between the last win and the first miss down to one step. The probes do not
    // depend on --jobs, so neither do the figures.
    json best[2];       // the farthest win found on each side (none: the shot itself)
    int win_k[2] = {0, 0};
    int miss_k[2] = {kProbeMax + 1, kProbeMax + 1};
    auto take = [&](int side, const std::vector<json>& results) {
      for (const json& one : results) {
        const int k = std::abs(one["k"].get<int>());
        if (k >= miss_k[side]) continue;
        if (one.value("win", false)) {
          if (k > win_k[side]) win_k[side] = k, best[side] = one;
        } else {
          miss_k[side] = k;
        }
      }
    };
    const int sign[2] = {+1, -1};
    auto round_of = [&](const std::vector<int>& steps) {
      std::vector<int> ks;
      for (int side = 0; side < 2; ++side)
        for (int k : steps)
          if (k > win_k[side] && k < miss_k[side]) ks.push_back(sign[side] * k);
      const auto results = probe(ks);
      for (int side = 0; side < 2; ++side) {
        std::vector<json> mine;
        for (const json& one : results)
          if ((one["k"].get<int>() > 0) == (side == 0)) mine.push_back(one);
        std::sort(mine.begin(), mine.end(), [](const json& a, const json& b) { return std::abs(a["k"].get<int>()) < std::abs(b["k"].get<int>()); });
        // In order outward: the first miss ends the side.
        for (const json& one : mine) {
          take(side, {one});
          if (!one.value("win", false)) break;
        }
      }
    };
    round_of({1, 2, 3, 4});
    round_of({8, 16, 32, 64, kProbeMax});
    for (int guard = 0; guard < 8; ++guard) {
      bool open = false;
      for (int side = 0; side < 2; ++side)
        if (miss_k[side] - win_k[side] > 1 && miss_k[side] <= kProbeMax) open = true;
      if (!open) break;
      std::vector<int> ks;
      for (int side = 0; side < 2; ++side)
        if (miss_k[side] - win_k[side] > 1 && miss_k[side] <= kProbeMax) ks.push_back(sign[side] * ((win_k[side] + miss_k[side]) / 2));
      const auto results = probe(ks);
      for (const json& one : results) take(one["k"].get<int>() > 0 ? 0 : 1, {one});
    }
    json centre;
    const int k_centre = static_cast<int>(std::floor((win_k[0] - win_k[1]) / 2.0));
    if (k_centre != 0) {
      const auto c = probe({k_centre});
      if (c.front().value("win", false)) centre = c.front();
    }
    return json{{"hi", best[0]}, {"lo", best[1]}, {"centre", centre}, {"tried", tried}};
  });
  if (r.contains("error")) throw ContentError("content/scenes/" + options_.scene + ".json", "", r["error"].get<std::string>());
  candidates_ += r.value("tried", 0);
  Interval out;
  const json& hi = r["hi"];
  const json& lo = r["lo"];
  const double hi_launch = hi.is_object() && hi.contains("launch") ? hi["launch"].get<double>() : shots[i].launch;
  const double lo_launch = lo.is_object() && lo.contains("launch") ? lo["launch"].get<double>() : shots[i].launch;
  out.width = round_to(std::fabs(hi_launch - lo_launch), 1000.0);
  if (r["centre"].is_object()) out.centre = r["centre"];
  return out;
}

std::vector<double> Search::tolerances(std::vector<Shot>& shots, int stars, bool centre) {
  std::vector<double> widths;
  for (size_t i = 0; i < shots.size(); ++i) {
    say("aim tolerance of shot " + std::to_string(i + 1));
    const Interval iv = probe_interval(shots, i, stars);
    widths.push_back(iv.width);
    if (!centre || !iv.centre.is_object()) continue;
    shots[i].aim = iv.centre["aim"].get<double>();
    shots[i].world = {iv.centre["world"][0].get<float>(), iv.centre["world"][1].get<float>()};
    if (iv.centre.contains("launch")) shots[i].launch = iv.centre["launch"].get<double>();
  }
  return widths;
}

std::vector<Search::Win> Search::search(const Node& root, const std::vector<double>& waits, ScreenSolve& out) {
  std::vector<Node> frontier{root};
  std::vector<Win> wins;
  const bool first_pass = out.strip.empty();
  const int depth_limit = std::min(options_.max_arrows, root.arrows_left);
  for (int depth = 1; depth <= depth_limit && !frontier.empty() && wins.empty(); ++depth) {
    struct Child {
      Node node;
      double span;
    };
    std::vector<Child> next;
    for (size_t n = 0; n < frontier.size() && steadiest(wins) < kFragile; ++n) {
      const Node& node = frontier[n];
      for (const double wait : waits) {
        say("arrow " + std::to_string(depth) + ", position " + std::to_string(n + 1) + " of " + std::to_string(frontier.size()) +
            (waits.size() > 1 ? ", waiting " + std::to_string(static_cast<int>(wait)) + " s" : ""));
        const std::vector<Sample> s = sweep(node, wait);
        const auto win_runs = runs_of(s, [](const Sample& x) { return x.cls == "W"; }, false);
        if (depth == 1 && wait == 0.0 && first_pass) {
          for (const Sample& x : s) {
            char o = 'n';
            if (x.cls == "W") o = 'w';
            else if (x.cls == "L") o = 'l';
            else if (x.cls == "X") o = 'x';
            else if (x.cls != node.signature) o = 'p';
            out.strip.push_back({x.aim, x.result.value("launch", x.aim), o});
          }
          out.one_shot_wins = static_cast<int>(win_runs.size());
          for (const Run& r : win_runs)
            out.one_shot_intervals.push_back({s[r.first].result.value("launch", s[r.first].aim), s[r.last].result.value("launch", s[r.last].aim)});
        }
        for (const Run& r : win_runs) {
          const Sample& m = s[middle(s, r)];
          wins.push_back({node, shot_from(m.result), r.span(s), m.result});
        }
        if (!wins.empty()) break;
        const auto changed = runs_of(s, [&](const Sample& x) { return x.cls != "W" && x.cls != "L" && x.cls != "X" && x.cls != node.signature; }, true);
        // The widest run of each distinct outcome.
        std::vector<Run> best;
        for (const Run& r : changed) {
          auto same = std::find_if(best.begin(), best.end(), [&](const Run& b) { return s[b.first].cls == s[r.first].cls; });
          if (same == best.end()) best.push_back(r);
          else if (r.span(s) > same->span(s)) *same = r;
        }
        for (const Run& r : best) {
          const Sample& m = s[middle(s, r)];
          Child c;
          c.node.shots = node.shots;
          c.node.shots.push_back(shot_from(m.result));
          c.node.ready_frame = m.result["frame"].get<uint64_t>();
          c.node.signature = m.cls;
          c.node.kills = m.result["kills"].get<int>();
          c.node.arrows_left = m.result["arrows_left"].get<int>();
          c.span = r.span(s);
          c.node.narrowest = std::min(node.narrowest, c.span);
          if (c.node.arrows_left > 0) next.push_back(std::move(c));
        }
      }
    }
    // The same outcome reached from several positions is one position.
    std::stable_sort(next.begin(), next.end(), [](const Child& a, const Child& b) {
      if (a.node.kills != b.node.kills) return a.node.kills > b.node.kills;
      return a.span > b.span;
    });
    frontier.clear();
    for (Child& c : next) {
      if (static_cast<int>(frontier.size()) >= kBeam) break;
      const bool seen = std::any_of(frontier.begin(), frontier.end(), [&](const Node& f) { return f.signature == c.node.signature; });
      if (!seen) frontier.push_back(std::move(c.node));
    }
  }
  return wins;
}

ScreenSolve Search::run() {
  ScreenSolve out;
  out.screen = setup_.screen;
  say("starting");
  const json root_info = probe_root();
  if (root_info.contains("error")) {
    out.problem = root_info["error"].get<std::string>();
    return out;
  }
  range_ = AimRange::from_json(root_info["range"]);
  out.range = range_;
  out.fingerprint = root_info["fingerprint"].get<std::string>();
  Node root;
  root.ready_frame = root_info["frame"].get<uint64_t>();
  root.signature = root_info["signature"].get<std::string>();
  root.kills = root_info["kills"].get<int>();
  root.arrows_left = root_info["arrows_left"].get<int>();

  std::vector<Win> wins = search(root, {0.0}, out);
  // Lifts and moving platforms make the moment of a shot matter: without a three-star win
  // shooting at once, or with only wins that need a shot finer than the fragile limit (a lucky
  // bounce onto a rider where waiting for it to come by is the real play), the search tries
  // again with waits before each shot, and keeps the better: fewer arrows, then more stars,
  // then a steady one over a fragile one.
  auto stars_of = [](const std::vector<Win>& w) { return w.empty() ? -1 : w.front().result["stars"].get<int>(); };
  auto arrows_of = [](const std::vector<Win>& w) { return w.empty() ? 99 : static_cast<int>(w.front().node.shots.size()) + 1; };
  if ((stars_of(wins) < 3 || steadiest(wins) < kFragile) && root_info.value("carriers", false)) {
    std::vector<Win> timed = search(root, {0.0, 1.0, 2.0, 3.0, 4.0, 5.0}, out);
    // A timed route replaces the untimed one on steadiness only when it is steady itself: two fragile
    // routes are compared by their coarse sweep, which cannot tell a lucky line from a fair one.
    const auto key = [&](const std::vector<Win>& w) { return std::make_tuple(-arrows_of(w), stars_of(w), steadiest(w) >= kFragile); };
    if (key(timed) > key(wins)) wins = std::move(timed);
  }
  out.candidates = candidates_;
  if (wins.empty()) return out;

  // The steadiest of the fewest-arrow wins. They are ranked by the runs of aims the search saw
  // (the narrowest shot's run, then the last shot's); a run is only a guess at a shot's real
  // tolerance, which also depends on the shots after it, so the first few are measured and the
  // widest measured wins. When the first is steady enough, it is the one, as before.
  std::vector<const Win*> ranked;
  for (const Win& w : wins) ranked.push_back(&w);
  std::stable_sort(ranked.begin(), ranked.end(), [](const Win* a, const Win* b) {
    if (std::fabs(a->narrowest() - b->narrowest()) > 1e-9) return a->narrowest() > b->narrowest();
    return a->span > b->span + 1e-9;
  });
  std::vector<Shot> shots;
  std::vector<double> widths;
  int stars = -1;
  double measured_best = -1.0;
  for (size_t i = 0; i < ranked.size() && i < static_cast<size_t>(kMeasuredWins); ++i) {
    std::vector<Shot> candidate = ranked[i]->node.shots;
    candidate.push_back(ranked[i]->shot);
    const int candidate_stars = ranked[i]->result["stars"].get<int>();
    tolerances(candidate, candidate_stars, true);
    std::vector<double> measured = tolerances(candidate, candidate_stars, false);
    const double narrowest = measured.empty() ? 0.0 : *std::min_element(measured.begin(), measured.end());
    if (candidate_stars > stars || (candidate_stars == stars && narrowest > measured_best + 1e-9)) {
      shots = std::move(candidate);
      widths = std::move(measured);
      stars = candidate_stars;
      measured_best = narrowest;
    }
    if (measured_best >= kFragile) break;
  }

  out.events = timeline_of(shots);
  const json check = run_in_child([&] {
    const ReplayOutcome r = replay(setup_, out.events);
    return json{{"verdict", verdict_name(r.verdict)}, {"stars", r.stars}, {"at", r.at}, {"arrows_left", r.arrows_left}};
  });
  out.candidates = candidates_;
  if (check.value("verdict", "") != "win" || check.value("stars", -1) != stars) {
    out.problem = "the solution found did not win again on a fresh run: the level does not play the same way twice";
    return out;
  }
  out.won = true;
  out.arrows = static_cast<int>(shots.size());
  out.stars = stars;
  out.three_stars = stars == 3;
  out.won_at = check["at"].get<double>();
  out.tolerance = widths.empty() ? 0.0 : *std::min_element(widths.begin(), widths.end());
  for (size_t i = 0; i < shots.size(); ++i)
    out.shots.push_back({shots[i].aim, shots[i].launch, shots[i].world, shots[i].press, shots[i].release, widths[i]});
  return out;
}

}  // namespace

ScreenSolve solve_screen(const SolveOptions& options, const ScreenShape& screen) { return Search(options, screen).run(); }

std::vector<ScreenSolve> solve_all(const SolveOptions& options, const std::vector<SolveTask>& tasks,
                                   const std::function<void(size_t, size_t)>& progress) {
  std::vector<ScreenSolve> out;
  if (tasks.size() == 1) {
    SolveOptions o = options;
    o.scene = tasks.front().scene;
    out.push_back(solve_screen(o, tasks.front().screen));
    if (progress) progress(1, 1);
    return out;
  }
  const int side_by_side = std::max(1, std::min(options.jobs, static_cast<int>(tasks.size())));
  SolveOptions each = options;
  each.jobs = std::max(1, options.jobs / side_by_side);
  each.progress = nullptr;  // many searches at once: only the count of finished ones is shown
  size_t finished = 0;
  const auto results = run_forked(
      tasks.size(), side_by_side,
      [&](size_t i) {
        SolveOptions o = each;
        o.scene = tasks[i].scene;
        try {
          return to_full_json(solve_screen(o, tasks[i].screen));
        } catch (const ContentError& e) {
          return json{{"content_error", e.what()}};
        }
      },
      [&](size_t) {
        if (progress) progress(++finished, tasks.size());
      });
  for (size_t i = 0; i < tasks.size(); ++i) {
    const json& r = results[i];
    if (r.contains("content_error")) throw ContentError("content/scenes/" + tasks[i].scene + ".json", "", r["content_error"].get<std::string>());
    if (r.contains("error")) {
      ScreenSolve failed;
      failed.screen = tasks[i].screen;
      failed.problem = "the search's process failed: " + r["error"].get<std::string>();
      out.push_back(std::move(failed));
      continue;
    }
    out.push_back(from_full_json(r));
  }
  return out;
}

ReplayOutcome replay(const RunSetup& setup, const json& events, double slack) {
  LevelRun run(setup);
  run.add_events(events);
  double last = 0.0;
  for (const auto& e : events)
    if (e.contains("t") && e["t"].is_number()) last = std::max(last, e["t"].get<double>());
  ReplayOutcome out;
  out.fingerprint = run.content_fingerprint();
  while (run.time() < last + slack) {
    run.step();
    const LevelState s = run.state();
    if (s.verdict != Verdict::none) break;
  }
  const LevelState s = run.state();
  out.verdict = s.verdict;
  out.stars = s.stars;
  out.arrows_left = s.arrows_left;
  out.at = round_to(run.time(), 1000.0);
  return out;
}

json to_json(const ScreenSolve& s) {
  json j;
  j["group"] = s.screen.group;
  j["screen"] = s.screen.text();
  if (!s.problem.empty()) j["problem"] = s.problem;
  j["won"] = s.won;
  j["arrows"] = s.won ? json(s.arrows) : json(nullptr);
  j["stars"] = s.stars;
  j["three_stars"] = s.three_stars;
  j["one_shot_wins"] = s.one_shot_wins;
  json intervals = json::array();
  for (const auto& iv : s.one_shot_intervals) intervals.push_back({round_to(iv[0], 1000.0), round_to(iv[1], 1000.0)});
  j["one_shot_intervals"] = intervals;
  j["tolerance"] = s.won ? json(s.tolerance) : json(nullptr);
  j["won_at"] = s.won ? json(s.won_at) : json(nullptr);
  json shots = json::array();
  for (const SolvedShot& shot : s.shots)
    shots.push_back({{"aim", shot.aim},
                     {"launch", round_to(shot.launch, 1000.0)},
                     {"world", point_json(shot.world)},
                     {"press", shot.press},
                     {"release", shot.release},
                     {"tolerance", shot.tolerance}});
  j["shots"] = shots;
  j["aim_range"] = {s.range.low, s.range.high};
  j["candidates"] = s.candidates;
  return j;
}

json to_full_json(const ScreenSolve& s) {
  json j = to_json(s);
  j["width"] = s.screen.width;
  j["height"] = s.screen.height;
  j["problem"] = s.problem;
  j["fingerprint"] = s.fingerprint;
  j["events"] = s.events;
  j["range"] = s.range.to_json();
  j["raw_intervals"] = s.one_shot_intervals;
  json strip = json::array();
  for (const FirstShot& f : s.strip) strip.push_back({f.aim, f.launch, std::string(1, f.outcome)});
  j["strip"] = strip;
  return j;
}

ScreenSolve from_full_json(const json& j) {
  ScreenSolve s;
  s.screen = {j.at("group").get<int>(), j.at("width").get<int>(), j.at("height").get<int>()};
  s.problem = j.value("problem", "");
  s.won = j.at("won").get<bool>();
  s.arrows = j["arrows"].is_null() ? 0 : j["arrows"].get<int>();
  s.stars = j.at("stars").get<int>();
  s.three_stars = j.at("three_stars").get<bool>();
  s.won_at = j["won_at"].is_null() ? 0.0 : j["won_at"].get<double>();
  s.one_shot_wins = j.at("one_shot_wins").get<int>();
  for (const auto& iv : j.at("raw_intervals")) s.one_shot_intervals.push_back({iv[0].get<double>(), iv[1].get<double>()});
  for (const auto& shot : j.at("shots"))
    s.shots.push_back({shot.at("aim").get<double>(), shot.at("launch").get<double>(),
                       Vec2{shot.at("world")[0].get<float>(), shot.at("world")[1].get<float>()}, shot.at("press").get<double>(),
                       shot.at("release").get<double>(), shot.at("tolerance").get<double>()});
  s.tolerance = j["tolerance"].is_null() ? 0.0 : j["tolerance"].get<double>();
  s.candidates = j.at("candidates").get<int>();
  s.range = AimRange::from_json(j.at("range"));
  for (const auto& f : j.at("strip")) s.strip.push_back({f[0].get<double>(), f[1].get<double>(), f[2].get<std::string>()[0]});
  s.fingerprint = j.value("fingerprint", "");
  s.events = j.at("events");
  return s;
}

}  // namespace qv::solver
