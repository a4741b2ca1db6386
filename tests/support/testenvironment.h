#pragma once

#include <QString>

#include <memory>

namespace pelumbra::platform {
class HttpClient;
}

namespace pelumbra::test {

// Points HOME and every XDG_* folder at a fresh temporary folder, so no test ever reads or
// writes the user's own files. Called by the test main before anything else.
void useTemporaryHome();

// The temporary HOME of this test process.
QString temporaryHome();

// The test process's HTTP client, as an application's services hold it: a test main makes it
// after the application object (ClientForTests) and it is shut down before that object goes.
std::shared_ptr<platform::HttpClient> httpClient();

class ClientForTests
{
public:
    ClientForTests();
    ~ClientForTests();
    ClientForTests(const ClientForTests &) = delete;
    ClientForTests &operator=(const ClientForTests &) = delete;
};

} // namespace pelumbra::test
