#pragma once
// The argument vector of exec for a list of words; the words must outlive it.

#include <string>
#include <vector>

inline std::vector<char*> argvOf(std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    return argv;
}
