// The host's own settings: where its settings files lie, lookups for other host areas, and
// in-memory values (set by the command's options) that win over the host's settings file.
// Settings files are parsed once and again only when they change, so a file rewritten on disk
// counts at the next lookup.
#pragma once

#include <string>

#include "frame/host/kivo_types.h"

namespace kivohost {

// The host's own settings file: the path set here (empty clears it), else the environment
// variable KIVO_INI, else "kivo.ini" in the current folder.
KIVO_HOST_CPP void SetHostSettingsFile(const std::string& path);
KIVO_HOST_CPP std::string HostSettingsFile();

// The folder where named settings files given without an absolute path are looked for:
// the folder set here (empty clears it), else the current folder ".".
KIVO_HOST_CPP void SetSettingsFolder(const std::string& folder);
KIVO_HOST_CPP std::string SettingsFolder();

// Reads the named settings file from this path instead, wherever it lies and however it is
// named (the name matches without regard to case); an empty path forgets the choice.
KIVO_HOST_CPP void SetNamedSettingsFilePath(const std::string& name, const std::string& path);

// The path a named settings file is read from: the path set for it, else absolute names as
// given, others in SettingsFolder(); when no file of that exact name exists there, one whose
// name differs only in case is taken (settings files are named in upper case by habit).
KIVO_HOST_CPP std::string ResolveSettingsFile(const std::string& name);

// A value of the host's settings (overrides first, then the host's settings file). Section and
// key match without regard to case. FindHostSetting returns false when the key is absent.
KIVO_HOST_CPP bool FindHostSetting(const std::string& section, const std::string& key,
                                   std::string* value);
KIVO_HOST_CPP std::string ReadHostSetting(const std::string& section, const std::string& key,
                                          const std::string& defaultValue);
// True when the host's settings have the section with at least one key (overrides count).
KIVO_HOST_CPP bool HasHostSettingsSection(const std::string& section);

// In-memory values that win over the host's settings file, until cleared.
KIVO_HOST_CPP void OverrideHostSetting(const std::string& section, const std::string& key,
                                       const std::string& value);
KIVO_HOST_CPP void ClearHostSettingOverrides();

// An in-memory value that wins over a named settings file's (the module's KIVOLOADGN.INI),
// until ClearHostSettingOverrides; the file's name matches without regard to case.
KIVO_HOST_CPP void OverrideNamedSetting(const std::string& file, const std::string& section,
                                        const std::string& key, const std::string& value);
KIVO_HOST_CPP bool FindNamedSettingOverride(const std::string& file, const std::string& section,
                                            const std::string& key, std::string* value);

// How many times a settings file was parsed in this process: a diagnostic of the cache.
KIVO_HOST_CPP unsigned SettingsFileParses();

// Counts changes of the host's settings made through this interface (file path, overrides),
// so that readers that cache a derived value know when to read it again.
KIVO_HOST_CPP unsigned HostSettingsGeneration();

}  // namespace kivohost
