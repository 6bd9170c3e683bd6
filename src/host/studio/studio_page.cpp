#include "host/studio/studio_page.h"

#include <string_view>

namespace fxkit {

std::string_view studioPageFile(std::string_view file);  // the generated source

namespace {

// The page's markers for its style and script, replaced by them: one answer holds the whole
// page, so that no further request (which would need the token too) fetches a part.
void splice(std::string& page, std::string_view marker, std::string_view open,
            std::string_view file, std::string_view close) {
  const std::size_t at = page.find(marker);
  if (at == std::string::npos) return;
  page.replace(at, marker.size(),
               std::string(open) + std::string(studioPageFile(file)) + std::string(close));
}

}  // namespace

const std::string& studioPage() {
  static const std::string page = [] {
    std::string p(studioPageFile("index.html"));
    splice(p, "<!--studio.css-->", "<style>\n", "studio.css", "</style>");
    splice(p, "<!--studio.js-->", "<script>\n", "studio.js", "</script>");
    return p;
  }();
  return page;
}

}  // namespace fxkit
