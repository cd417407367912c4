// SSL_CERT_FILE, which lets a player trust a world server whose certificate
// comes from an authority of its own (a LAN's): a name that leads nowhere
// useful is said, with the name and why, on every https request, and never
// turns into a bare certificate failure at the server.
#include "platform/net/trusted_authorities.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "platform/net/curl_library.h"

namespace {

using platform::net::TrustedAuthoritiesNamed;

class TrustedAuthorities : public testing::Test {
 protected:
  TrustedAuthorities() {
    std::string pattern = (std::filesystem::temp_directory_path() / "morvex2-ca-XXXXXX").string();
    folder_ = mkdtemp(pattern.data()) != nullptr ? pattern : "";
    std::ofstream(folder_ + "/ca.pem") << "# the LAN's own\n-----BEGIN CERTIFICATE-----\nMIIB\n"
                                          "-----END CERTIFICATE-----\n";
    std::ofstream(folder_ + "/key.pem") << "-----BEGIN PRIVATE KEY-----\nMIIE\n";
  }
  ~TrustedAuthorities() override { std::filesystem::remove_all(folder_); }

  std::string folder_;
};

TEST_F(TrustedAuthorities, AFileOfCertificatesIsTrustedAndAnythingElseIsSaidWhy) {
  const struct {
    const char* name;
    std::string named;
    bool unset;
    std::string file;
    std::string why;  // in the problem, after "SSL_CERT_FILE names NAMED, which"
  } cases[] = {
      {"unset: the system's", "", true, "", ""},
      {"empty: the system's", "", false, "", ""},
      {"certificates", folder_ + "/ca.pem", false, folder_ + "/ca.pem", ""},
      {"no such file", folder_ + "/none.pem", false, "", "cannot be read: No such file"},
      {"a folder", folder_, false, "", "is not a file"},
      {"a key, not a certificate", folder_ + "/key.pem", false, "", "holds no certificate"},
  };
  for (const auto& c : cases) {
    const auto trusted = TrustedAuthoritiesNamed(c.unset ? nullptr : c.named.c_str());
    EXPECT_EQ(trusted.file, c.file) << c.name;
    if (c.why.empty()) {
      EXPECT_EQ(trusted.problem, "") << c.name;
    } else {
      EXPECT_EQ(trusted.problem.find("SSL_CERT_FILE names " + c.named + ", which " + c.why), 0U)
          << c.name << ": " << trusted.problem;
    }
  }
}

TEST_F(TrustedAuthorities, ABrokenNameFailsEveryHttpsRequestSayingWhyAndNoPlainOne) {
  const auto client = platform::net::MakeCurlHttpClient(
      platform::net::kCurlLibraryName, TrustedAuthoritiesNamed((folder_ + "/none.pem").c_str()));
  // Port 1 of the loopback: nothing listens there, so the plain request fails
  // at its connection, for its own reason.
  platform::net::HttpRequest secure;
  secure.url = "HTTPS://127.0.0.1:1/api/v1/tables/0";
  platform::net::HttpRequest plain;
  plain.url = "http://127.0.0.1:1/api/v1/tables/0";
  client->Start(1, secure);
  client->Start(2, plain);
  std::map<platform::net::RequestId, platform::net::HttpResponse> answers;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (answers.size() < 2 && std::chrono::steady_clock::now() < deadline) {
    for (auto& [id, response] : client->TakeFinished()) answers.emplace(id, std::move(response));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(answers.size(), 2U);
  EXPECT_EQ(answers[1].status, 0);
  EXPECT_NE(answers[1].error.find("SSL_CERT_FILE names " + folder_ + "/none.pem"),
            std::string::npos)
      << answers[1].error;
  EXPECT_EQ(answers[2].status, 0);
  EXPECT_EQ(answers[2].error.find("SSL_CERT_FILE"), std::string::npos) << answers[2].error;
}

}  // namespace
