// Reading any line as a special line, and the rebuilt line reading back the same.
#include "editor/extradata.h"
#include "fuzzcheck.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string line(reinterpret_cast<const char *>(data), size);
    const TSpecialLine read = ReadSpecialLine(line);
    if (read.Shape == TSpecialLine::Form::None) {
        Check(line.empty() || !SpecialKindOf(line[0]));
        return 0;
    }
    Check(read.Marker == line[0] && SpecialKindOf(read.Marker));
    for (const std::string &value : read.Values)
        Check(!value.empty() && value.find_first_of(" \t") == std::string::npos);
    if (read.Shape != TSpecialLine::Form::Separate || read.Name.empty())
        return 0;

    // The page writes a line with every value of its kind: the rebuilt line reads back as the same line.
    const size_t count = SpecialKindOf(read.Marker)->Values.size();
    if (read.Values.size() < count)
        return 0;
    const std::vector<std::string> values(read.Values.begin(), read.Values.begin() + std::ptrdiff_t(count));
    const std::string rebuilt = BuildSpecialLine(read.Marker, read.Name, values);
    const TSpecialLine again = ReadSpecialLine(rebuilt);
    Check(again.Shape == TSpecialLine::Form::Separate && again.Marker == read.Marker && again.Name == read.Name);
    Check(again.Values == values);
    Check(BuildSpecialLine(again.Marker, again.Name, again.Values) == rebuilt);
    return 0;
}
