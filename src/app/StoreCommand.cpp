// `quivorn store`: reads and edits the preference store from the command line, for designers
// and testers who need a given balance, hero or level state without playing up to it.
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/AppOptions.h"
#include "app/CommandOutput.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/StorePath.h"

namespace qv::app {

namespace {

// Get and set fill the same record, which works because just one subcommand runs per call. The
// number stays text so that parse_int32 decides what is accepted.
struct StoreArgs {
  std::string key;
  std::string int_value;
  std::string text_value;
};

// Log lines go to stderr, so they never mix with the values or JSON printed on stdout. Quiet is
// copied into the callback, which may outlive this call, and silences these lines but not the
// commands' own error messages.
std::unique_ptr<SqliteStore> open_store(const AppOptions& options) {
  const bool quiet = options.quiet;
  return SqliteStore::open(default_store_path(options.store_path), [quiet](std::string_view line) {
    if (!quiet) std::cerr << line << '\n';
  });
}

// Texts are printed as stored; bytes that are not UTF-8 show as U+FFFD instead of aborting.
std::string dump(const nlohmann::json& value, int indent = -1) {
  return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<int32_t> parse_int32(std::string_view text) {
  // from_chars takes a minus sign but no plus, so a leading plus is dropped first: "+7" gives 7,
  // and a lone "+" is left empty and refused.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  int64_t wide = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), wide);
  // The number must fill the whole text: "12x" reads as 12 but stops before the x, so it is
  // refused.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // Reading into 64 bits lets 2147483648 arrive intact and be refused here instead of wrapping to
  // a negative number in the cast.
  if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(wide);
}

int run_get(const AppOptions& options, const std::string& key) {
  const auto store = open_store(options);
  if (!store->has_key(key)) {
    std::cerr << "store get: no key \"" << key << "\" in " << store->file().string() << '\n';
    return 1;
  }
  // The listing carries each entry's type, which picks the getter below; with the empty defaults,
  // anything not marked "int" is read as text.
  const nlohmann::json entry = store->to_json().value(key, nlohmann::json::object());
  if (entry.value("type", "") == "int")
    std::cout << store->get_int(key) << '\n';
  else
    std::cout << store->get_text(key) << '\n';
  return 0;
}

int run_set(const AppOptions& options, const StoreArgs& args, bool as_int) {
  std::optional<int32_t> number;
  // Checked before the store is opened, so a bad number exits with 2 and changes nothing.
  if (as_int) {
    number = parse_int32(args.int_value);
    if (!number) {
      std::cerr << "store set: --int " << args.int_value << " is not a whole number in the 32-bit range "
                << std::numeric_limits<int32_t>::min() << " to " << std::numeric_limits<int32_t>::max() << '\n';
      return 2;
    }
  }
  const auto store = open_store(options);
  if (number)
    store->set_int(args.key, *number);
  else
    store->set_text(args.key, args.text_value);
  // The write is confirmed by asking the store afterwards; a failed save exits with 1, distinct
  // from the 2 for bad input.
  if (!store->all_saved()) {
    std::cerr << "store set: \"" << args.key << "\" could not be saved to " << store->file().string() << '\n';
    return 1;
  }
  return 0;
}

int run_list(const AppOptions& options) {
  const auto store = open_store(options);
  std::cout << dump(store->to_json(), 2) << '\n';
  return 0;
}

int run_reset(const AppOptions& options) {
  const auto store = open_store(options);
  store->reset();
  // An empty listing alone does not prove success, since a store that is not persistent can be
  // empty without the file having changed.
  if (!store->persistent() || !store->to_json().empty()) {
    std::cerr << "store reset: could not remove the keys of " << store->file().string() << '\n';
    return 1;
  }
  std::cout << "Removed every key from " << store->file().string() << '\n';
  return 0;
}

}  // namespace

void add_store_command(CLI::App& app, AppOptions& options) {
  CLI::App* store = app.add_subcommand("store", "Read or change the preference store (progress, coins, settings)");
  store->require_subcommand(1);
  // The callbacks run during parsing, after this function has returned, so they share ownership of
  // args. Options is captured by reference and must outlive the parse.
  auto args = std::make_shared<StoreArgs>();

  CLI::App* get = store->add_subcommand("get", "Print the value stored under KEY; exits with 1 when there is none");
  get->add_option("KEY", args->key, "Preference key, exact and case-sensitive")->required();
  get->callback([&options, args] { finish_command("store", run_get(options, args->key)); });

  CLI::App* set = store->add_subcommand("set", "Store a value under KEY, replacing any earlier value of either type");
  set->add_option("KEY", args->key, "Preference key, exact and case-sensitive")->required();
  CLI::Option_group* value = set->add_option_group("value", "Exactly one of these");
  CLI::Option* as_int = value->add_option("--int", args->int_value, "A 32-bit signed integer")->type_name("N");
  value->add_option("--text", args->text_value, "A text, stored exactly as given")->type_name("S");
  value->require_option(1);
  // The group demands exactly one option, so a zero count for --int means --text was given, even
  // with an empty text.
  set->callback([&options, args, as_int] { finish_command("store", run_set(options, *args, as_int->count() > 0)); });

  CLI::App* list = store->add_subcommand("list", "Print every key with its type and value as one JSON object");
  list->callback([&options] { finish_command("store", run_list(options)); });

  CLI::App* reset = store->add_subcommand("reset", "Remove every key, without asking");
  reset->callback([&options] { finish_command("store", run_reset(options)); });
}

}  // namespace qv::app
