#pragma once

#include <cstdint>
#include <string>

// A debugger agent for tests: a blocking loopback client speaking the link's
// wire format. Every read gives up after the tests' hang bound, so a broken
// link fails its test instead of hanging it.
namespace linktest
{
struct Command
{
    std::uint32_t word = 0;
    std::int32_t param1 = 0;
    std::uint32_t param2 = 0;
    std::uint32_t size = 0;
    std::uint32_t reserved = 0;
    std::string payload;
    bool ok = false;
};

class CTestAgent
{
public:
    CTestAgent() = default;
    ~CTestAgent();
    CTestAgent(const CTestAgent&) = delete;
    CTestAgent& operator=(const CTestAgent&) = delete;

    bool Connect(unsigned short port);
    void Close();

    // Exactly count bytes; fewer when the link closed or went quiet.
    std::string Read(std::size_t count);
    Command ReadCommand();
    // Reads the greeting and answers it with an empty RR_OK.
    bool Greet();

    bool Send(const std::string& bytes);
    bool Respond(std::int32_t result, std::int32_t param1 = 0, std::uint32_t param2 = 0,
                 const std::string& payload = std::string(), std::uint32_t reserved = 0);
    // Waits until the program closes the connection; false when it stays open.
    bool WaitClosed();

    static std::string Header(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2, std::uint32_t w3,
                              std::uint32_t w4 = 0);

private:
    int m_fd = -1;
};
}
