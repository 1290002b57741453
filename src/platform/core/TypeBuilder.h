#pragma once
// The builder a component class's `describe` fills in: enough to name its fields and methods
// beside the class. The codecs that turn JSON into field values, and the JSON library with
// them, come with TypeRegistry.h, which only the code that registers types or compiles content
// needs; a component header that includes this instead stays cheap to compile.

#include <string>
#include <utility>
#include <vector>

namespace qv {

struct ComponentType;

template <class C>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& type) : type_(type) {}

  template <class T>
  TypeBuilder& field(const std::string& name, T C::*member);

  // A field whose content value is one of the given names.
  template <class E>
  TypeBuilder& field_enum(const std::string& name, E C::*member, std::vector<std::pair<std::string, E>> names);

  TypeBuilder& method(const std::string& name, void (C::*fn)());
  TypeBuilder& method(const std::string& name, void (C::*fn)(int));
  TypeBuilder& method(const std::string& name, void (C::*fn)(float));
  TypeBuilder& method(const std::string& name, void (C::*fn)(bool));
  TypeBuilder& method(const std::string& name, void (C::*fn)(std::string));
  TypeBuilder& method(const std::string& name, void (C::*fn)(const std::string&));

 private:
  ComponentType& type_;
};

}  // namespace qv
