// Test data read from text files, for the tests of every layer (standard library only).
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace tovtest {

// The numbers of a text file, one a line in any form strtod reads (decimal or
// hexadecimal floating point); empty lines are skipped, and a file that cannot be read
// gives none.
inline std::vector<double> read_numbers(const std::string& path) {
    std::vector<double> xs;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) xs.push_back(std::strtod(line.c_str(), nullptr));
    return xs;
}

}  // namespace tovtest
