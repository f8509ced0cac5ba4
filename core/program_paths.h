// The program's own folder and file names, the settings folder, and the opening of a
// folder in the desktop's file manager.
//
// The relative paths lie below the program folder, which is the current folder of the
// process (the start-up requires that it holds "docs"). They are built before main runs and
// never change; being inline, each is built before any global of a file that includes this
// header. Names are spelled as users' disks have them, misspellings included.
// Threads: any; the openers start the desktop's opener and do not wait for it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tlx {

// Bare names: the simulator's package folders, its base package, the settings file, and the
// origins of generated and learned stand files.
inline const std::filesystem::path communityName{"Community"};
inline const std::filesystem::path officialName{"Official"};
inline const std::filesystem::path official2024Name{"Official2024"};
inline const std::filesystem::path fsBaseName{"fs-base"};
inline const std::filesystem::path parametersFileName{"parameters.xml"};
inline const std::filesystem::path simaddonName{"simaddon"};
inline const std::filesystem::path thirdpartyName{"thirdparty"};

// Downloaded data files and what is deciphered from them.
inline const std::filesystem::path inputFolder{"input"};
inline const std::filesystem::path dbaseEncName{"dbase.enc"};  // also the download name
inline const std::filesystem::path dbaseEncPath = inputFolder / dbaseEncName;
inline const std::filesystem::path dbaseXmlPath = inputFolder / "dbase.xml";
inline const std::filesystem::path airportsEncPath = inputFolder / "airports.enc";
inline const std::filesystem::path airportsXmlPath = inputFolder / "airports.xml";
inline const std::filesystem::path aigRegcodesEncPath = inputFolder / "AIG-regcodes.enc";
inline const std::filesystem::path aigRegcodesXmlPath = inputFolder / "AIG-regcodes.xml";
inline const std::filesystem::path airportsMsfsXmlPath =
    inputFolder / "airports_msfs.xml";  // of older versions
inline const std::filesystem::path airportsMsfsNamesXmlPath = inputFolder / "airports_msfs_names.xml";
inline const std::filesystem::path myRegcodesFolder = inputFolder / "my_regcodes";

// Scan results and reports.
inline const std::filesystem::path outputFolder{"output"};
inline const std::filesystem::path liveriesScannedPath = outputFolder / "LiveriesScanned.xml";
inline const std::filesystem::path outputInfoFolder = outputFolder / "info";
inline const std::filesystem::path airportsScanLogPath = outputInfoFolder / "AirportsScanLog.txt";
inline const std::filesystem::path aircraftCfgWithNoFltsimSectionPath =
    outputInfoFolder / "AircraftCfgWithNoFltsimSection.txt";
inline const std::filesystem::path airlineModelConversionsPath =
    outputInfoFolder / "AirlineModelConversions.txt";
inline const std::filesystem::path offlineRegcodesPath = outputInfoFolder / "OfflineRegcodes.txt";
inline const std::filesystem::path outputErrorsFolder = outputFolder / "errors";
inline const std::filesystem::path inlineRegcodesPath = outputErrorsFolder / "InlineRegcodes.txt";
inline const std::filesystem::path invalidAirlineCodesPath = outputErrorsFolder / "InvalidAirlineCodes.txt";
inline const std::filesystem::path invalidAircraftCodesPath = outputErrorsFolder / "InvalidAircraftCodes.txt";
inline const std::filesystem::path fixesPath = outputErrorsFolder / "Fixes.txt";
inline const std::filesystem::path invalidAircraftCfgFilesPath =
    outputErrorsFolder / "InvalidAircraftCfgFiles.txt";
inline const std::filesystem::path incompleteFltsimSectionsPath =
    outputErrorsFolder / "IncompleFltsimSections.txt";

// Airport stand files.
inline const std::filesystem::path airportsFolder{"airports"};
inline const std::filesystem::path mySimaddonFolder = airportsFolder / "my_simaddon";
inline const std::filesystem::path myThirdpartyFolder = airportsFolder / "my_thirdparty";
inline const std::filesystem::path learnedFolder = airportsFolder / "learned";
inline const std::filesystem::path learnedStockFolder = learnedFolder / "stock";
inline const std::filesystem::path learnedSimaddonFolder = learnedFolder / simaddonName;
inline const std::filesystem::path learnedThirdpartyFolder = learnedFolder / thirdpartyName;
inline const std::filesystem::path myParkAirportsPath = airportsFolder / "my_park_airports.txt";

inline const std::filesystem::path docsFolder{"docs"};  // its presence marks the program folder
inline const std::filesystem::path tbloFolder{"tblo"};  // stand files of unrecognised add-on airports
inline const std::filesystem::path tbloZipPath{"tblo.zip"};

// The roaming and local application-data folders; the error line "Could not find the AppData
// path" (or "... Local AppData path") and the empty path when the system gives none.
std::filesystem::path gf_getAppDataPath();
std::filesystem::path gf_getLocalAppDataPath();

// The settings folder: the roaming application-data folder joined with "ORVA". It holds
// parameters.xml, given also as UTF-8 text for messages.
std::filesystem::path gf_settingsFolder();
std::filesystem::path gf_parametersPath();
std::string gf_parametersPathText();

// Tests only: puts the settings folder elsewhere (nullopt gives the real one back).
void gf_setTestSettingsFolder(std::optional<std::filesystem::path> folder);

// Opens the folder that holds the file. False for a missing file, a bare file name (no
// folder part) or an opener that cannot be started; a file-system error while testing the
// file is raised.
bool gf_openWithShell(const std::filesystem::path& file);

// Open the folder of parameters.xml, or docs with Manual.pdf; a warning box when it fails.
void gf_openParametersFolder();
void gf_openManualFolder();

}  // namespace tlx
