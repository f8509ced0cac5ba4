// The sections of an IVAO MTL aircraft.cfg: type from the path, airline from the title.
#include "liveries/ivao_sections.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <system_error>

#include "core/log.h"
#include "core/string_utils.h"
#include "liveries/aircraft_cfg_keys.h"
#include "liveries/aircraft_cfg_model.h"
#include "liveries/fltsim_sections.h"
#include "liveries/scan_results.h"
#include "refdata/aircraft_types.h"
#include "refdata/registrations.h"

namespace tlx {

namespace {

// The folders of the packs whose titles put a W between the type and the airline.
constexpr std::string_view packFolders[] = {"IVAO_B738WLfa", "IVAO_B739WLfa", "IVAO_A320wCFM",
                                            "IVAO_A320wIAE", "IVAO_A319fIAEw"};

// What one section says. A field stays empty until its key is found, and lf_readIvaoKeys uses that
// emptiness to tell a first key from a second.
struct IvaoKeys {
  std::string title;
  std::string parkingTypes;
  std::string registration;
  std::string texture;
};

// Reads the keys, first one wins; the entry of a second key when the section is to be left.
std::optional<std::string> lf_readIvaoKeys(const std::vector<std::string>& section, const std::string& folder,
                                           IvaoKeys* keys) {
  const std::string& header = section.front();
  std::string value;
  for (const std::string& line : section) {
    if (keys->title.empty()) {
      if (matchTitle(line, &value)) {
        keys->title = gf_trimWhitespace(value);
        // value still holds the untrimmed text here, so the log can show both forms.
        if (keys->title != value) gf_logLine("removed spaces around title '{}' --> '{}'", value, keys->title);
        continue;
      }
    } else if (matchTitle(line, &value)) {
      return folder + " " + header + " has more than one title key";
    }
    if (keys->parkingTypes.empty()) {
      if (matchAtcParkingTypes(line, &value)) {
        // Read only to find a second key: IVAO liveries are never cargo.
        keys->parkingTypes = gf_parkingTypesOf(value);
        continue;
      }
    } else if (hasAtcParkingTypesKey(line)) {
      return folder + " " + header + " has more than one atc_parking_types key";
    }
    if (keys->registration.empty()) {
      if (matchAtcId(line, &value)) {
        // A bad atc_id is reported without leaving the section. The entry's title is empty when
        // title has not been read yet.
        if (!isValidAtcIdList(value, &keys->registration))
          addIncompleteSection(fmt::format("invalid atc_id={} in {}", value, keys->title));
        continue;
      }
    } else if (hasAtcIdKey(line)) {
      return fmt::format("{}, {}, has more than one atc_id key", folder, header);
    }
    // Unlike the other keys, a second texture line is no error: once a name is found, later ones
    // are ignored.
    if (keys->texture.empty()) matchTexture(line, &keys->texture);
  }
  return std::nullopt;
}

// The texture folder as the simulator finds it: letter case does not count on its system.
bool lf_hasTextureFolder(const std::filesystem::path& folder, const std::string& texture) {
  // Without a texture key the name looked for is "texture." and nothing more.
  const std::string name = "texture." + texture;
  std::error_code error;  // a name that no folder can have (too long for one) is just not there
  // An exact match is settled without listing the folder. The loop below serves file systems on
  // which letter case counts.
  if (std::filesystem::is_directory(folder / name, error)) return true;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
    const std::string entryName = entry.path().filename().string();
    // Equal length plus containment means the names are equal apart from case: Texture.ABC matches
    // texture.abc, but texture.abcd, one character longer, does not.
    if (entryName.size() == name.size() && gf_containsNoCase(entryName, name) && entry.is_directory())
      return true;
  }
  return false;
}

}  // namespace

std::string ivaoModelFromPath(const std::filesystem::path& cfgPath) {
  const std::optional<std::string> typeFolder = gf_ivaoTypeFolder(gf_narrowPathText(cfgPath));
  if (!typeFolder) {
    addInvalidModelCode("  ", cfgPath);
    return {};
  }
  // B738WLfa becomes B738. A shorter text is kept whole, since substr stops at the end.
  return gf_settleAircraftType(typeFolder->substr(0, 4), cfgPath);
}

LiveryData parseIvaoFltsimSection(int32_t packageIndex, std::vector<std::string>* section,
                                  const std::string& model, const std::filesystem::path& cfgPath,
                                  const std::filesystem::path& folder) {
  const std::string folderText = gf_narrowPathText(folder);
  // Tells gf_ivaoTitleAirline which title layout to expect. The pack name may stand anywhere in
  // the path, but its letter case must match.
  const bool packFlag =
      std::any_of(std::begin(packFolders), std::end(packFolders),
                  [&](std::string_view pack) { return folderText.find(pack) != std::string::npos; });
  gf_dropTrailingCommentLines(section);
  if (section->empty()) return {};
  // Refers to the vector's first line, so the trimming must be finished and the section left alone
  // from here on.
  const std::string& header = section->front();
  IvaoKeys keys;
  // A returned text means that a key came twice; keys is then only partly filled and must not be
  // used.
  if (const std::optional<std::string> entry = lf_readIvaoKeys(*section, folderText, &keys)) {
    addIncompleteSection(*entry);
    return {};
  }
  // Checked before the title, so a section lacking both is reported for its texture folder only.
  if (!lf_hasTextureFolder(folder, keys.texture)) {
    addIncompleteSection(folderText + " " + header + " does not exist");
    return {};
  }
  if (keys.title.empty()) {
    addIncompleteSection(folderText + " " + header + " misses title");
    return {};
  }
  if (gf_isDontUseTitle(keys.title)) return {};
  std::string airline;
  // The title's airline takes precedence and the registration is asked only when the title gives
  // none. An unknown code in the title drops the section even if its registration would name an
  // airline.
  if (const std::optional<std::string> titleAirline = gf_ivaoTitleAirline(keys.title, model, packFlag)) {
    airline = *titleAirline;
    if (!gf_isIcaoAirline(airline)) {
      addInvalidAirlineCode(airline, cfgPath, header);
      return {};
    }
    // ZZZ stands for generic liveries, so no registration may tie the record to one aircraft.
    if (airline == "ZZZ") keys.registration.clear();
  } else if (keys.registration.empty()) {
    addIncompleteSection(folderText + " " + header + " misses airlinecode in title: " + keys.title +
                         ", and no regcode");
    return {};
  } else {
    // An entry without an airline names none: taking it would claim the title for an
    // empty record.
    const RegistrationInfo* entry = gf_findRegistration(keys.registration);
    if (!entry || entry->airline.empty()) {
      addIncompleteSection(folderText + " " + header + " misses airlinecode in title: " + keys.title +
                           ", and regcode unknown " + keys.registration);
      return {};
    }
    airline = entry->airline;
  }
  // The last test of all, so that a section rejected above leaves its title free for another.
  if (!gf_claimLiveryTitle(keys.title, folderText + " " + header + " title already exists: " + keys.title))
    return {};
  // The literal true is the passenger flag, which the standard parser derives from the parking
  // types.
  return gf_unclaimedLivery(packageIndex, airline, model, true, keys.title, keys.registration);
}

std::list<LiveryData> parseIvaoSections(int32_t packageIndex, const std::vector<std::string>& lines,
                                        const std::string& model, const std::filesystem::path& cfgPath,
                                        const std::filesystem::path& folder) {
  std::list<LiveryData> liveries;
  gf_forEachFltsimSection(lines, SectionEnd::AnyBracket, [&](std::vector<std::string>* section) {
    LiveryData livery = parseIvaoFltsimSection(packageIndex, section, model, cfgPath, folder);
    // An empty record marks a section that was left, so it must not reach the list.
    if (!livery.empty()) liveries.push_back(std::move(livery));
  });
  return liveries;
}

}  // namespace tlx
