// One main frame for the whole group, over the group's fixture plugins, so
// that the plugin registry is filled once, before any test fires a point.
#include <gtest/gtest.h>

#include "support/AppTestSupport.h"
#include "app/MainFrm.h"

namespace
{
class CBindingsEnvironment : public testing::Environment
{
public:
    void SetUp() override { m_frame = apptest::MakeFrame(wxT(QM_TEST_FIXTURES "/plugins"), wxT("Bindings test")); }
    void TearDown() override { apptest::DestroyFrame(m_frame); }

private:
    CMainFrm* m_frame = nullptr;
};

testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new CBindingsEnvironment);
}
