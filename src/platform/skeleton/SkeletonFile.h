#pragma once
// A skeleton file named by content ("skeletons/hero.json"). The file is read and checked when the
// content that names it is compiled, so a broken skeleton is a ContentError naming the content
// file, the field's JSON path and, inside the message, the skeleton file's own JSON path. Every
// object built from that content shares the one loaded SkeletonData.

#include <memory>
#include <string>

#include "platform/core/TypeRegistry.h"
#include "platform/skeleton/SkeletonData.h"

namespace qv {

struct SkeletonFile {
  std::string path;  // relative to the content folder
  std::shared_ptr<const SkeletonData> data;
  bool empty() const { return data == nullptr; }
};

template <>
struct FieldCodec<SkeletonFile> {
  static constexpr const char* kind = "skeleton file";
  static Setter<SkeletonFile> compile(const json& j, const std::string& p, CompileContext& cx);
};

}  // namespace qv
