#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>

#include "support/lab_process.h"
#include "support/lab_schema.h"
#include "support/pg_server.h"
#include "support/temp_folder.h"

// Away from loopback the page needs its token: without a token file klv-lab refuses to start;
// with one, every request but the login form gets 401 until it brings the token as a bearer
// header or as the cookie the login form sets.
TEST(LabAccess, NetworkAddressNeedsTheToken)
{
    PgServer db;
    ASSERT_EQ(db.failure(), "");
    ASSERT_TRUE(makeLabSchema(db));
    const QString url = QString::fromStdString(db.uri());

    LabProcess refused({"--db", url, "--listen", "0.0.0.0:0"});
    EXPECT_EQ(refused.url(), "");
    EXPECT_EQ(refused.waitForExit(5000), 2);
    EXPECT_TRUE(refused.errors().contains("needs --token-file"));

    TempFolder dir;
    const std::string tokenFile = dir.path() + "/token";
    std::ofstream(tokenFile) << "k3y-for-the-lab-2026\n";
    LabProcess lab({"--db", url, "--listen", "0.0.0.0:0", "--token-file", QString::fromStdString(tokenFile)});
    ASSERT_NE(lab.port(), 0) << lab.errors().toStdString();
    httplib::Client client("127.0.0.1", lab.port());

    const auto login = client.Post("/login", "token=k3y-for-the-lab-2026", "application/x-www-form-urlencoded");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->status, 303);
    const std::string cookie = login->get_header_value("Set-Cookie");
    EXPECT_NE(cookie.find("HttpOnly"), std::string::npos) << cookie;
    const std::string cookieHeader = cookie.substr(0, cookie.find(';'));

    struct Case {
        const char* path;
        httplib::Headers headers;
        int status;
    };
    const Case cases[] = {
        {"/", {}, 401},
        {"/api/live", {}, 401},
        {"/assets/overview.js", {}, 401},
        {"/api/live", {{"Authorization", "Bearer wrong"}}, 401},
        {"/api/live", {{"Authorization", "Bearer k3y-for-the-lab-2026-and-more"}}, 401},
        {"/api/live", {{"Cookie", "klv_lab=k3y"}}, 401},
        {"/api/live", {{"Authorization", "Bearer k3y-for-the-lab-2026"}}, 200},
        {"/", {{"Authorization", "Bearer k3y-for-the-lab-2026"}}, 200},
        {"/tests", {{"Cookie", "other=1; " + cookieHeader}}, 200},
        {"/login", {}, 200},
    };
    for (const Case& c : cases) {
        const auto res = client.Get(c.path, c.headers);
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(res->status, c.status) << c.path << " " << testing::PrintToString(c.headers);
        const std::string policy = res->get_header_value("Content-Security-Policy");
        EXPECT_NE(policy.find("script-src 'self'"), std::string::npos) << c.path;
        EXPECT_EQ(policy.find("unsafe-inline"), std::string::npos) << c.path;
    }
    const auto wrongLogin = client.Post("/login", "token=guess", "application/x-www-form-urlencoded");
    ASSERT_TRUE(wrongLogin);
    EXPECT_EQ(wrongLogin->status, 401);
    EXPECT_FALSE(wrongLogin->has_header("Set-Cookie"));
}
