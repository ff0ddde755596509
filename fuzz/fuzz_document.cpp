// Loading any bytes into Document and saving them back.
#include "fuzzcheck.h"
#include "text/records.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

QString Scratch(const char *name)
{
    static const QString dir = [] {
        const QString d = QDir::tempPath() + "/tarrowby-fuzz-" + QString::number(QCoreApplication::applicationPid());
        QDir().mkpath(d);
        return d;
    }();
    return dir + "/" + name;
}

// The lines the bytes hold, made the plain way: CR LF, CR and LF each end a line.
std::vector<std::string> ReferenceLines(const std::string &bytes)
{
    std::vector<std::string> lines;
    std::string current;
    bool open = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            open = false;
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            current += c;
            open = true;
        }
    }
    if (open)
        lines.push_back(current);
    return lines;
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    Check(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const QString in = Scratch("in.txt");
    const QString out = Scratch("out.txt");
    {
        QFile f(in);
        Check(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Check(f.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size()));
    }
    TStringList doc;
    doc.LoadFromFile(in);
    Check(doc.Lines() == ReferenceLines(bytes));

    doc.SaveToFile(out);
    std::string expected;
    for (const std::string &line : doc.Lines())
        expected += line + "\r\n";
    const QByteArray saved = ReadAll(out);
    Check(std::string(saved.constData(), size_t(saved.size())) == expected);

    // A text whose every break is CR LF, the last line's included, comes back byte for byte.
    bool crlfOnly = bytes.empty() || (bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0);
    for (size_t i = 0; crlfOnly && i < bytes.size(); ++i) {
        if (bytes[i] == '\r')
            crlfOnly = i + 1 < bytes.size() && bytes[i + 1] == '\n';
        else if (bytes[i] == '\n')
            crlfOnly = i > 0 && bytes[i - 1] == '\r';
    }
    if (crlfOnly)
        Check(expected == bytes);

    TStringList again;
    again.LoadFromFile(out);
    Check(again.Lines() == doc.Lines());
    return 0;
}
