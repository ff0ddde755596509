#pragma once

// Cutting a file's bytes into lines, as a load does, 64 bytes a step.

#include <string_view>
#include <vector>

// How the bytes are searched for breaks: the widest the processor has is the one to use; the others are there for
// processors without it, and for the tests that compare them.
enum class TLineScan { Bytes, Sse2, Avx2 };

bool LineScanAvailable(TLineScan scan);
TLineScan BestLineScan();

// Cuts the text from `begin` (where a line starts) to `end` into lines at CR, LF and CR LF, and adds their text to
// `lines`. Returns where the next line starts: the text from there waits for more, unless `atEnd`, and so does a
// CR read last (its LF may come next). A scan that is not available is taken as the next narrower one.
const char *CutLines(const char *begin, const char *end, bool atEnd, std::vector<std::string_view> &lines,
                     TLineScan scan = BestLineScan());
