// The benchmark's table: printed aligned for the terminal, as Markdown for the docs, and as
// JSON for tracking.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace bench {

struct Row {
    std::string id;
    std::string figure;
    std::string program;
    std::string measured;
    std::string reference; // the minimum, the design time, the peer
    std::string ratio;
    std::string target;
    int met = -1; // 1 met, 0 missed, -1 no target (or not measured)
    std::vector<std::pair<std::string, double>> values; // the raw numbers, for the JSON
};

struct Report {
    std::string title;
    std::string date;    // the run's date and time (UTC)
    std::string mode;    // "full" or "short"
    std::string machine; // "15 x AMD EPYC, Linux 6.1.0"
    int cpus = 0;
    std::string cpu;
    std::string kernel;
    std::vector<Row> rows;
    std::vector<std::string> notes;
    std::vector<std::pair<std::string, double>> checks; // faketime and other checks, for the JSON
};

std::string textTable(const Report& report);
std::string markdownTable(const Report& report);
std::string json(const Report& report);

// Number formatting: fixed decimals; "n/a" for a value not measured.
std::string fixed(double value, int decimals);

} // namespace bench
