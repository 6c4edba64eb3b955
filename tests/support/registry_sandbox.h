// Gives a test its own HKEY_CURRENT_USER: while a RegistrySandbox lives, HKEY_CURRENT_USER of
// this process is a fresh scratch key under the real HKCU\Software\OrvantaTests, deleted with
// everything below it when the sandbox ends. The program's own key tree is untouched.
#pragma once
#include <windows.h>
#include <string>

class RegistrySandbox {
public:
    // withSoftware: create the "Software" key inside, as every real user profile has it.
    explicit RegistrySandbox(bool withSoftware = true);
    ~RegistrySandbox();
    RegistrySandbox(const RegistrySandbox&) = delete;
    RegistrySandbox& operator=(const RegistrySandbox&) = delete;

    bool Active() const { return m_scratch != NULL; }
    // Path of the scratch key under the real HKCU.
    const std::string& Path() const { return m_path; }

private:
    HKEY m_scratch = NULL;
    std::string m_path;
};
