#pragma once

#include <expat.h>

#include <map>
#include <string>
#include <string_view>

namespace gridline::testing {

// What a parse of an XML document found: empty `error` when it is well-formed, and how many
// elements of each name, and of each name with a class ("circle.respawns" counts the circles
// inside a <g class="respawns">), it holds.
struct XmlCheck {
  std::string error;
  std::map<std::string, int> elements;
  std::string root;
};

inline XmlCheck CheckXml(std::string_view text) {
  struct State {
    XmlCheck check;
    std::vector<std::string> classes;  // of the open elements
  } state;
  XML_Parser parser = XML_ParserCreate("UTF-8");
  XML_SetUserData(parser, &state);
  XML_SetElementHandler(
      parser,
      [](void* data, const XML_Char* name, const XML_Char** attrs) {
        auto& s = *static_cast<State*>(data);
        if (s.check.root.empty()) s.check.root = name;
        std::string cls;
        for (int i = 0; attrs[i]; i += 2)
          if (std::string_view(attrs[i]) == "class") cls = attrs[i + 1];
        ++s.check.elements[name];
        const std::string inherited = cls.empty() && !s.classes.empty() ? s.classes.back() : cls;
        if (!inherited.empty()) ++s.check.elements[std::string(name) + "." + inherited];
        s.classes.push_back(inherited);
      },
      [](void* data, const XML_Char*) { static_cast<State*>(data)->classes.pop_back(); });
  if (XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_ERROR) {
    state.check.error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
                        std::to_string(XML_GetCurrentLineNumber(parser));
  }
  XML_ParserFree(parser);
  return state.check;
}

}  // namespace gridline::testing
