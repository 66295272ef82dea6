// Which VISA library our processes load, the same rule for the program and
// the driver: the file K5830_VISA_LIBRARY names, and nothing else, when it is
// set; otherwise the system's (a vendor's VISA) when there is one, found as
// the linker finds it: libvisa.so, else the highest libvisa.so.N the linker
// cache knows; and only then ours. Ours lives in a subfolder of the program's
// private library folder, off every search path, so it can never shadow a
// vendor's.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "linker_cache.h"

struct VisaCandidate {
    std::string file;  // a path, or a bare name for the loader's search
    const char* origin;
    // A bare name the loader searches for: finding nothing is no failure.
    bool searched = false;
    // Tried only when the bare name before it found nothing (the loader read
    // another cache, or this entry is newer than the one it read).
    bool ifSearchFoundNothing = false;
};

// Where our own VISA library lies inside the private library folder.
std::string OwnVisaLibrary(const std::string& privateFolder);

// Why the library loaded from tried was chosen. A bare name that the loader
// resolved to our own library (already loaded by the program) names ours.
const char* VisaOrigin(const VisaCandidate& tried, const std::string& loadedFile,
                       const std::string& privateFolder);

// The files to try in order; privateFolder is the folder that holds our
// driver library (empty, or without our VISA as in a build tree: none to fall
// back to), cache what the linker cache lists (ReadLinkerCache). Cached files
// of another machine type, or gone since, are left out as the linker leaves
// them.
std::vector<VisaCandidate> VisaLibraryCandidates(const std::string& privateFolder,
                                                 const std::vector<LinkerCacheEntry>& cache);

// Loads the first candidate that loads: load(file, &reason) gives true, or
// false with the loader's reason. Every failure but a search that found
// nothing is said through say as "cannot load VISA library FILE: REASON".
// The candidate loaded (one of candidates), or null.
const VisaCandidate* LoadFirstVisa(
    const std::vector<VisaCandidate>& candidates,
    const std::function<bool(const std::string& file, std::string* reason)>& load,
    const std::function<void(const std::string& line)>& say);
