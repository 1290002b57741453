/*
 * Compiles a JSON value into a setter holding a skeleton that is already loaded, so file problems
 * surface while content is compiled.
 */
#include "platform/skeleton/SkeletonFile.h"

#include "platform/skeleton/SkeletonError.h"

namespace qv {

Setter<SkeletonFile> FieldCodec<SkeletonFile>::compile(const json& j, const std::string& p, CompileContext& cx) {
  // An explicit null is accepted and means no skeleton; empty() then returns true.
  if (j.is_null()) return constant_setter(SkeletonFile{});
  if (!j.is_string()) detail::wrong_kind(cx, p, "a skeleton file path", j);
  const auto relative = j.get<std::string>();
  const auto where = cx.asset_path(relative);
  if (!where) cx.fail(p, "no skeleton file \"" + relative + "\" in the content folder");
  SkeletonFile file;
  file.path = relative;
  try {
    // Loaded under the content-relative name, which is what messages then show.
    file.data = SkeletonData::load_file(*where, relative);
  } catch (const std::exception& e) {  // SkeletonError, or a file that cannot be read
    cx.fail(p, std::string("skeleton file cannot be used: ") + e.what());
  }
  return constant_setter(std::move(file));
}

}  // namespace qv
