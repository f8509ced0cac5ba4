// XML helpers and the meta header of the program's own XML files.
#include "core/xml_meta.h"

#include <optional>

#include "core/clock_text.h"
#include "core/log.h"

namespace tlx {

// Writes and checks the meta header of XML files and saves documents with a declaration. The
// header is a list of info rows, each a name and a value, in a meta node; MetaInfo carries the
// values in both directions. Writing builds the nodes in memory and reports failure as false, and
// saving is a separate step. Reading collects the rows first and fills the result only once the
// header is accepted, so a refused one gives an empty MetaInfo.
std::atomic<int32_t> metaSimType{1};

namespace {

constexpr const char* kAuthor = "ORVA";

pugi::xml_node lf_rootOrSelf(const pugi::xml_node& node) {
  const pugi::xml_node root = node.child("root");
  return root ? root : node;
}

// Sets the attribute, appending it when missing; false when it could not be added.
bool lf_setAttribute(pugi::xml_node* node, const char* name, const char* value) {
  pugi::xml_attribute attribute = node->attribute(name);
  if (!attribute) attribute = node->append_attribute(name);
  return attribute && attribute.set_value(value);
}

// The first row of a name counts; later ones are ignored.
void lf_keepFirst(std::optional<std::string>* kept, const pugi::xml_node& info) {
  // The test is for presence, not content: after a first row with an empty value, a later "x" is
  // still ignored.
  if (!kept->has_value()) *kept = gf_getAttributeString(info, "value");
}

}  // namespace

void MetaInfo::setSimType(int32_t kind) {
  sim = kind;
  if (kind == 3) {
    p3dText = "v56";
    msfsText.clear();
  } else {
    // gf_writeMetaHeader picks its last row by p3dText alone, so a P3D text left from an earlier
    // call would hide the MSFS one.
    p3dText.clear();
    msfsText = kind == 1 ? "2020" : "2024";
  }
}

std::string gf_getAttributeString(const pugi::xml_node& node, const char* name) {
  return node.attribute(name).as_string();
}

pugi::xml_node gf_childUnderRoot(const pugi::xml_node& node, const char* name) {
  return lf_rootOrSelf(node).child(name);
}

bool gf_saveXmlWithDeclaration(pugi::xml_document* document, const std::filesystem::path& path) {
  pugi::xml_node declaration;
  for (pugi::xml_node node : document->children()) {
    if (node.type() == pugi::node_declaration) {
      declaration = node;
      break;
    }
  }
  // XML allows the declaration only at the very start, so a new one goes before the other
  // children.
  if (!declaration) declaration = document->prepend_child(pugi::node_declaration);
  if (!declaration) return false;
  if (!lf_setAttribute(&declaration, "version", "1.0") ||
      !lf_setAttribute(&declaration, "encoding", "UTF-8")) {
    return false;
  }
  return document->save_file(path.c_str(), "  ", pugi::format_indent, pugi::encoding_utf8);
}

bool appendInfo(pugi::xml_node* node, const char* name, std::string_view value) {
  pugi::xml_node info = node->append_child("info");
  if (!info) return false;
  // A string_view need not end in a zero byte, but the char pointer handed on must.
  const std::string text(value);
  return lf_setAttribute(&info, "name", name) && lf_setAttribute(&info, "value", text.c_str());
}

bool gf_writeMetaHeader(pugi::xml_node* document, const MetaInfo& info) {
  pugi::xml_node root = document->child("root");
  if (!root) root = document->append_child("root");
  if (!root) return false;
  pugi::xml_node meta = root.append_child("meta");
  if (!meta) return false;

  bool ok = appendInfo(&meta, "author", kAuthor);
  // The call stands before the test of ok, so later rows are still tried after one fails; the
  // other way round they would be skipped.
  ok = appendInfo(&meta, "version", info.version) && ok;
  ok = appendInfo(&meta, "date", gf_dateText()) && ok;
  ok = appendInfo(&meta, "copyright", kCopyrightNotice) && ok;
  ok = appendInfo(&meta, "sim", std::to_string(info.sim)) && ok;
  if (!info.p3dText.empty()) {
    ok = appendInfo(&meta, "P3D", info.p3dText) && ok;
  } else {
    ok = appendInfo(&meta, "MSFS", info.msfsText) && ok;
  }
  return ok;
}

MetaInfo gf_readMetaHeader(const pugi::xml_node& document, bool waiveSim) {
  MetaInfo result;
  const pugi::xml_node meta = gf_childUnderRoot(document, "meta");
  if (!meta) return result;

  bool copyrightFound = false;
  std::optional<std::string> author, version, date, p3d, msfs;
  std::optional<int32_t> sim;
  for (const pugi::xml_node info : meta.children("info")) {
    const std::string name = gf_getAttributeString(info, "name");
    if (name.empty()) continue;
    if (name == "copyright" && !copyrightFound) {
      if (gf_getAttributeString(info, "value").empty()) {
        gf_logError("no copyright info in the file?");
        return result;
      }
      copyrightFound = true;
    } else if (name == "author") {
      lf_keepFirst(&author, info);
    } else if (name == "version") {
      lf_keepFirst(&version, info);
    } else if (name == "date") {
      lf_keepFirst(&date, info);
    } else if (name == "P3D") {
      lf_keepFirst(&p3d, info);
    } else if (name == "MSFS") {
      lf_keepFirst(&msfs, info);
    } else if (name == "sim" && !sim) {
      // A value that is no number gives 0 but still counts as a sim row, since sim is then set.
      sim = info.attribute("value").as_int(0);
    }
  }
  if (!copyrightFound) return result;
  // Presence is enough: an empty MSFS row passes. When waived, a header with none of the three is
  // accepted with sim 0 and empty texts.
  if (!waiveSim && !sim && !p3d && !msfs) return result;

  result.author = author.value_or("");
  result.version = version.value_or("");
  result.date = date.value_or("");
  result.p3dText = p3d.value_or("");
  result.msfsText = msfs.value_or("");
  result.sim = sim.value_or(0);
  result.ok = true;
  return result;
}

}  // namespace tlx
