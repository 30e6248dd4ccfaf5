// The sample title's start pages as its source lists them, so that a test of the real program
// opens a page by its id whatever place the start line gives it.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace zqtest {

// The program argument "/start=N" that opens the sample's page first: N is the page's place on
// the start line of samples/nature/title.txt, counted from 1. "/start=0" (the first page) when the
// line does not list it.
inline std::string SampleStartArgument(int pageId)
{
    std::ifstream in(std::string(ZQ_SAMPLE_SOURCE_DIR) + "/title.txt");
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword) || keyword != "start")
            continue;
        int place = 0;
        for (int page = 0; words >> page;) {
            ++place;
            if (page == pageId)
                return "/start=" + std::to_string(place);
        }
    }
    return "/start=0";
}

}
