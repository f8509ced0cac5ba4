// XML helpers shared by every reader and writer of the program's XML files, and the
// "meta" header that heads its own files (who wrote the file, when, for which simulator).
//
// Write: MetaInfo info; info.version = ...; info.setSimType(metaSimType);
//        gf_writeMetaHeader(doc, info); gf_saveXmlWithDeclaration(doc, path).
// Read:  gf_readMetaHeader(doc, waiveSim).ok tells whether the file is accepted.
// Any thread, each on its own document.
#pragma once

#include <pugixml.hpp>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tlx {

// The copyright row of every meta header written.
inline constexpr std::string_view kCopyrightNotice = "Copyright (c) 2026 ORVA developers";

// The simulator kind the writers of the program's XML files pass to setSimType: 1 (its
// text "2020") whichever simulator is chosen. Set by the main window after the settings
// are loaded; read by the writers on any thread.
extern std::atomic<int32_t> metaSimType;

struct MetaInfo {
  std::string author;    // read only
  std::string version;   // the writer's version text, set by the caller
  std::string date;      // read only
  std::string p3dText;   // the "P3D" row; empty for an MSFS file
  std::string msfsText;  // the "MSFS" row
  int32_t sim = 0;
  bool ok = false;  // set by the reader: the header was accepted

  // Kind 3: P3D "v56"; kind 1: MSFS "2020"; any other kind: MSFS "2024".
  void setSimType(int32_t kind);
};

// The attribute's value; "" when the node has no such attribute.
std::string gf_getAttributeString(const pugi::xml_node& node, const char* name);

// The child `name` of the node's "root" child when it has one, else of the node itself;
// a null node when there is none.
pugi::xml_node gf_childUnderRoot(const pugi::xml_node& node, const char* name);

// Gives the document a declaration (version 1.0, UTF-8; an existing one keeps its place)
// and saves it with two-blank indentation, UTF-8, no byte-order mark. True when written.
bool gf_saveXmlWithDeclaration(pugi::xml_document* document, const std::filesystem::path& path);

// Appends one "info" row with "name" and "value"; false when it could not be added.
bool appendInfo(pugi::xml_node* node, const char* name, std::string_view value);

// Appends a new "meta" (also when one exists) under the document's "root", creating "root"
// when missing: author, version, date, copyright, sim, then P3D or MSFS. True when every
// row was written.
bool gf_writeMetaHeader(pugi::xml_node* document, const MetaInfo& info);

// Reads the header; ok needs a non-empty copyright value (an empty one is refused with the
// error line "no copyright info in the file?") and, unless waived, a sim, P3D or MSFS row.
// The first row of each name counts.
MetaInfo gf_readMetaHeader(const pugi::xml_node& document, bool waiveSim);

}  // namespace tlx
