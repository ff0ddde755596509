// Field splitter: any text, delimiter set, field number and run limit.
#include "fuzzcheck.h"
#include "text/strtools.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const int n = in.ConsumeIntegralInRange<int>(-3, 40);
    const int runLimit = in.ConsumeIntegralInRange<int>(-2, 4);
    const std::string delimiters = in.ConsumeRandomLengthString(4);
    const std::string separator = in.ConsumeRandomLengthString(3);
    const std::string text = in.ConsumeRemainingBytesAsString();

    // A field is a piece of its text, and with delimiters it holds none of them.
    const std::string field = ExtractField(text, delimiters, n, runLimit);
    Check(field.empty() || text.find(field) != std::string::npos);
    Check(field.find_first_of(delimiters) == std::string::npos || delimiters.empty());
    const TTextInfo info(text, delimiters, runLimit);
    Check(info.FieldCount == int(info.Fields.size()));
    int prevStart = 0;
    int prevEnd = 0;
    for (const TFieldSpan &span : info.Fields) {
        // Spans ascend and do not overlap.
        Check(span.FieldStart >= 1 && span.FieldLength >= 0);
        Check(span.FieldStart + span.FieldLength - 1 <= int(text.size()));
        Check(span.FieldStart > prevStart && span.FieldStart > prevEnd);
        prevStart = span.FieldStart;
        prevEnd = span.FieldStart + span.FieldLength - 1;
    }
    if (n > 0 && n <= info.FieldCount)
        Check(field == info.GetFieldText(n));
    if (n > info.FieldCount || n < 0)
        Check(field.empty());

    // Collapsing leaves no blank runs and no trailing blank, and doing it twice changes nothing.
    const std::string collapsed = CollapseBlanks(text, " ");
    Check(CollapseBlanks(collapsed, " ") == collapsed);
    Check(collapsed.find('\t') == std::string::npos && collapsed.find("  ") == std::string::npos);
    Check(collapsed.empty() || collapsed.back() != ' ');
    const std::string removed = CollapseBlanks(text, "");
    Check(removed.find_first_of(" \t") == std::string::npos);
    const std::string custom = CollapseBlanks(text, separator);
    Check(custom.size() >= removed.size());

    const int pos = FindCharPos(text, delimiters, separator);
    Check(pos >= 0 && pos <= int(text.size()));
    if (pos > 0) {
        const char c = text[size_t(pos - 1)];
        Check(delimiters.find(c) == std::string::npos || separator.find(c) != std::string::npos);
    }
    const std::string trimmed = Trim(text);
    Check(trimmed.empty() ||
          (static_cast<unsigned char>(trimmed.front()) > 32 && static_cast<unsigned char>(trimmed.back()) > 32));
    return 0;
}
