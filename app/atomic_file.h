#pragma once
// Rewrites a file so that a crash or a full disk never leaves it half
// written: a temporary file beside it, flushed to disk, then renamed over it.
#include <string>

bool WriteFileAtomically(const std::string& path, const std::string& bytes);
