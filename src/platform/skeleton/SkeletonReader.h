#pragma once
// Reads a skeleton file. The format, JSON, one object:
//
//   {
//     "version": 1,
//     "scale": [1, 1],          skeleton units -> skeleton space; optional, non-zero
//     "y_down": false,          the file's y axis points down (art-tool coordinates); optional
//     "bones": [                exactly one bone without "parent": the root
//       {"name": "root"},
//       {"name": "hip", "parent": "root", "position": [0, 0.95], "rotation": 0, "scale": [1, 1]}
//     ],
//     "slots": [                draw order, back to front
//       {"name": "bow", "bone": "bow", "show": "bow",       "show": null starts hidden
//        "sprites": {"bow": {"path": "art/hero/bow.svg", "offset": [0.15, 0],
//                            "rotation": 0, "size": [0.3, 1.2]}}}
//     ],
//     "aims": [                 solved in this order after the pose
//       {"name": "bow_arm", "bones": ["upper_arm", "fore_arm"], "tip": "arrow",
//        "target": "aim", "mix": 1, "share": 0.5}
//     ],
//     "animations": {
//       "idle": {"duration": 2,
//                "bones": {"torso": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 2}],
//                                    "move": [{"time": 0, "offset": [0, 0.1], "stepped": true}]}},
//                "slots": {"bow": [{"time": 0.5, "show": null}]}}
//     }
//   }
//
// Angles are degrees, counter-clockwise in the file's own axes; key angles and offsets are
// added to the bone's setup pose. Every object may carry a "comment" string. Anything else is
// checked: unknown or duplicate keys, wrong types, non-finite numbers, unknown names, cycles,
// keys out of time order, unsafe picture paths. The first problem found is thrown as a
// SkeletonError; nothing is returned then.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/skeleton/SkeletonData.h"

namespace qv {

class SkeletonReader {
 public:
  static constexpr int kFormatVersion = 1;

  static std::shared_ptr<const SkeletonData> read_file(const std::filesystem::path& path,
                                                       std::string shown_name);
  static std::shared_ptr<const SkeletonData> read_text(std::string_view json_text,
                                                       std::string shown_name);
};

}  // namespace qv
