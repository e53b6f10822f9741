/*
 * Talks to a child process over two pipes, one line each way: the constructor starts it, judge()
 * writes a JSON object and blocks until a line comes back, and the destructor ends it. Question
 * and answer strictly alternate on the shared streams, so calls must not overlap.
 */
#include "parse5judge.h"

#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void appendJsonString(std::string &out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            constexpr char Hex[] = "0123456789abcdef";
            out += "\\u00";
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

} // namespace

Parse5Judge::Parse5Judge()
{
    int toJudge[2];
    int fromJudge[2];
    if (pipe(toJudge) != 0 || pipe(fromJudge) != 0)
        std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toJudge[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromJudge[1], STDOUT_FILENO);
    // If the child kept this write end, its own input would never reach end of file.
    posix_spawn_file_actions_addclose(&actions, toJudge[1]);
    posix_spawn_file_actions_addclose(&actions, fromJudge[0]);
    setenv("NODE_PATH", "/usr/share/nodejs", 0);
    char node[] = "node";
    char script[] = PARSE5_JUDGE;
    char *argv[] = {node, script, nullptr};
    if (posix_spawnp(&m_pid, "node", &actions, nullptr, argv, environ) != 0)
        std::abort();
    posix_spawn_file_actions_destroy(&actions);
    // Holding fromJudge[1] open here would keep judge() waiting forever after the child dies.
    close(toJudge[0]);
    close(fromJudge[1]);
    m_questions = fdopen(toJudge[1], "w");
    m_answers = fdopen(fromJudge[0], "r");
}

Parse5Judge::~Parse5Judge()
{
    // Closing this first gives the child end of input, before waitpid() blocks on its exit.
    std::fclose(m_questions);
    std::fclose(m_answers);
    int status = 0;
    waitpid(m_pid, &status, 0);
}

std::string Parse5Judge::judge(std::string_view page, std::string_view output)
{
    std::string question = "{\"page\":";
    appendJsonString(question, page);
    question += ",\"output\":";
    appendJsonString(question, output);
    question += "}\n";
    std::fwrite(question.data(), 1, question.size(), m_questions);
    // Unflushed, the question could stay buffered while both sides wait.
    std::fflush(m_questions);
    std::string answer;
    for (int c = std::fgetc(m_answers); c != EOF && c != '\n'; c = std::fgetc(m_answers))
        answer += static_cast<char>(c);
    return answer.empty() ? "parse5 gave no answer" : answer;
}
