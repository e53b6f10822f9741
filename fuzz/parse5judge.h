#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <sys/types.h>

/**
 * parse5 in a node process of its own, started at the first question and kept for the run:
 * asked about a page and the filter's output of it, it answers "ok", "skip" (a page parse5
 * reads by rules the standard dropped) or what is wrong (parse5_judge.js).
 */
class Parse5Judge
{
public:
    Parse5Judge();
    ~Parse5Judge();
    Parse5Judge(const Parse5Judge &) = delete;
    Parse5Judge &operator=(const Parse5Judge &) = delete;

    /// The judgement of \a output, the filter's output of \a page; both are UTF-8.
    std::string judge(std::string_view page, std::string_view output);

private:
    pid_t m_pid = -1;
    std::FILE *m_questions = nullptr;
    std::FILE *m_answers = nullptr;
};
