#include "generate.h"

#include <QDir>
#include <QFile>

#include <random>
#include <string>

namespace {

void Write(const QString &path, const std::string &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size()))
        qFatal("cannot write %s", qPrintable(path));
}

std::string VehicleRecord(int id, std::mt19937 &rng)
{
    const std::string name = "veh" + std::to_string(id);
    const int freq = int(rng() % 101);
    return std::to_string(id) + ", " + name + ", " + name + ", car, H" + std::to_string(id) + ", " + name +
           ", null, normal, " + std::to_string(freq) + ", 0, 0, -1, 0.7, 0.7, 0\r\n";
}

std::string HandlingLine(int n, std::mt19937 &rng)
{
    std::string line = "H" + std::to_string(n);
    for (int f = 2; f <= 36; ++f) {
        line += (f % 3 == 0) ? "\t" : " ";
        switch (f) {
        case 16:
            line += "R";
            break;
        case 17:
            line += "P";
            break;
        case 20:
            line += "0";
            break;
        case 32:
            line += "4000c001";
            break;
        case 33:
            line += "20";
            break;
        case 34:
        case 35:
            line += std::to_string(rng() % 4);
            break;
        default:
            line += std::to_string(rng() % 1000) + "." + std::to_string(rng() % 10);
        }
    }
    return line + "\r\n";
}

// The bike, aircraft or boat line of entry n, by turns.
std::string SpecialLine(int n, int turn, std::mt19937 &rng)
{
    static constexpr char kMarkers[] = {'!', '$', '%'};
    static constexpr int kCounts[] = {15, 21, 14};
    std::string line = std::string(1, kMarkers[turn % 3]) + "\tH" + std::to_string(n);
    for (int v = 0; v < kCounts[turn % 3]; ++v)
        line += (v % 3 == 0 ? "\t" : " ") + std::to_string(rng() % 100) + "." + std::to_string(rng() % 100);
    return line + "\r\n";
}

} // namespace

void GenerateGameFolder(const QString &folder, int lines)
{
    QDir().mkpath(folder + "/data");
    std::mt19937 rng(lines);

    std::string vehicles = "# generated vehicle definitions\r\ncars\r\n";
    // The IDs of the list stand among records outside its range, spread over the whole section.
    const int outside = std::max(0, lines - 212 - 4);
    int nextOutside = 1000;
    for (int id = 400; id <= 611; ++id) {
        vehicles += VehicleRecord(id, rng);
        for (int k = 0; k < outside / 212; ++k)
            vehicles += VehicleRecord(nextOutside++, rng);
    }
    vehicles += "end\r\n";
    Write(folder + "/data/vehicles.ide", vehicles);

    std::string handling = "; generated handling table\r\n";
    for (int n = 1; n < lines; ++n) {
        if (n % 40 == 0)
            handling += "; comment between entries\r\n";
        else if (n % 20 == 0)
            handling += SpecialLine(n - 1, n / 40, rng);
        else
            handling += HandlingLine(n, rng);
    }
    Write(folder + "/data/handling.cfg", handling);
}

void GenerateCheckedGameFolder(const QString &folder, int lines)
{
    QDir().mkpath(folder + "/data");
    std::mt19937 rng(lines);
    std::string vehicles = "# generated vehicle definitions for a game with a limit adjuster\r\ncars\r\n";
    std::string handling = "; generated handling table\r\n";
    for (int n = 0; n < lines; ++n) {
        const std::string id = std::to_string(400 + n);
        vehicles += id + ", veh" + id + ", veh" + id + ", car, H" + id + ", V" + std::to_string(n % 1000000) +
                    ", null, normal, " + std::to_string(rng() % 101) + ", 0, 0, -1, 0.7, 0.7, 0\r\n";
        std::string line = "H" + id;
        for (int f = 2; f <= 36; ++f) {
            line += (f % 3 == 0) ? "\t" : " ";
            switch (f) {
            case 8:
                line += std::to_string(50 + rng() % 40);
                break;
            case 12:
                line += std::to_string(1 + rng() % 5);
                break;
            case 20:
            case 31:
                line += std::to_string(rng() % 6);
                break;
            case 16:
                line += "R";
                break;
            case 17:
                line += "P";
                break;
            case 32:
                line += "4000c001";
                break;
            case 33:
                line += "20";
                break;
            case 34:
            case 35:
                line += std::to_string(rng() % 4);
                break;
            case 36:
                line += std::to_string(rng() % 30);
                break;
            default:
                line += std::to_string(1 + rng() % 1000) + "." + std::to_string(rng() % 10);
            }
        }
        handling += line + "\r\n";
    }
    vehicles += "end\r\n";
    Write(folder + "/data/vehicles.ide", vehicles);
    Write(folder + "/data/handling.cfg", handling);
}

void GenerateFindingDenseGameFolder(const QString &folder, int lines)
{
    QDir().mkpath(folder + "/data");
    std::mt19937 rng(lines + 7);
    const auto letters = [&](int count) {
        std::string word;
        for (int i = 0; i < count; ++i)
            word += char('A' + rng() % 26);
        return word;
    };
    std::string vehicles = "# generated vehicle definitions full of findings\r\ncars\r\n";
    std::string handling = "; generated handling table full of findings\r\n";
    for (int n = 0; n < lines; ++n) {
        const std::string id = std::to_string(612 + n);
        vehicles += id + ", veh" + id + ", veh" + id + ", car, " + letters(8) + ", " + letters(10 + rng() % 5) +
                    ", null, normal, " + std::to_string(rng() % 101) + ", 0, 0, -1, 0.7, 0.7, 0\r\n";
        std::string line = letters(8);
        for (int f = 2; f <= 36; ++f) {
            line += (f % 3 == 0) ? "\t" : " ";
            switch (f) {
            case 8:
                line += std::to_string(50 + rng() % 40);
                break;
            case 12:
                line += std::to_string(1 + rng() % 5) + (rng() % 2 ? ".5" : "");
                break;
            case 16:
                line += "R";
                break;
            case 17:
                line += "P";
                break;
            case 20:
                line += "0";
                break;
            case 31:
                line += std::to_string(rng() % 100000) + (rng() % 2 ? ".5" : "");
                break;
            case 32:
                line += "4000c001";
                break;
            case 33:
                line += "20";
                break;
            case 34:
            case 35:
                line += std::to_string(rng() % 4);
                break;
            case 36:
                line += std::to_string(rng() % 30);
                break;
            default:
                line += std::to_string(1 + rng() % 1000) + "." + std::to_string(rng() % 100);
            }
        }
        handling += line + "\r\n";
    }
    vehicles += "end\r\n";
    Write(folder + "/data/vehicles.ide", vehicles);
    Write(folder + "/data/handling.cfg", handling);
}
