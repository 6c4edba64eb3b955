// Reading the headers of a built PE file from disk: the tests check what the libraries export
// and that the string library holds nothing but resources.
#pragma once
#include <windows.h>
#include <stdio.h>
#include <string>
#include <vector>

struct PeFile {
    std::vector<unsigned char> bytes;
    const IMAGE_NT_HEADERS32* nt = nullptr;

    bool Load(const char* path)
    {
        FILE* f = fopen(path, "rb");
        if (!f)
            return false;
        unsigned char chunk[4096];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
            bytes.insert(bytes.end(), chunk, chunk + n);
        fclose(f);
        if (bytes.size() < sizeof(IMAGE_DOS_HEADER))
            return false;
        const IMAGE_DOS_HEADER* dos = (const IMAGE_DOS_HEADER*)bytes.data();
        if (dos->e_magic != IMAGE_DOS_SIGNATURE ||
            (size_t)dos->e_lfanew + sizeof(IMAGE_NT_HEADERS32) > bytes.size())
            return false;
        nt = (const IMAGE_NT_HEADERS32*)(bytes.data() + dos->e_lfanew);
        return nt->Signature == IMAGE_NT_SIGNATURE &&
               nt->OptionalHeader.Magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC;
    }

    std::vector<IMAGE_SECTION_HEADER> Sections() const
    {
        const IMAGE_SECTION_HEADER* s = IMAGE_FIRST_SECTION(nt);
        return std::vector<IMAGE_SECTION_HEADER>(s, s + nt->FileHeader.NumberOfSections);
    }

    const IMAGE_DATA_DIRECTORY& Directory(int index) const
    {
        return nt->OptionalHeader.DataDirectory[index];
    }
};

// Names in the export directory of a module mapped as an image (LoadLibrary), in table order.
inline std::vector<std::string> ExportedNames(HMODULE module)
{
    std::vector<std::string> names;
    const unsigned char* base = (const unsigned char*)module;
    const IMAGE_DOS_HEADER* dos = (const IMAGE_DOS_HEADER*)base;
    const IMAGE_NT_HEADERS32* nt = (const IMAGE_NT_HEADERS32*)(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (!dir.VirtualAddress)
        return names;
    const IMAGE_EXPORT_DIRECTORY* exports =
        (const IMAGE_EXPORT_DIRECTORY*)(base + dir.VirtualAddress);
    const DWORD* nameRvas = (const DWORD*)(base + exports->AddressOfNames);
    for (DWORD i = 0; i < exports->NumberOfNames; i++)
        names.push_back((const char*)(base + nameRvas[i]));
    return names;
}

// Number of entries in the export address table (named or by ordinal only).
inline DWORD ExportedFunctionCount(HMODULE module)
{
    const unsigned char* base = (const unsigned char*)module;
    const IMAGE_DOS_HEADER* dos = (const IMAGE_DOS_HEADER*)base;
    const IMAGE_NT_HEADERS32* nt = (const IMAGE_NT_HEADERS32*)(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (!dir.VirtualAddress)
        return 0;
    return ((const IMAGE_EXPORT_DIRECTORY*)(base + dir.VirtualAddress))->NumberOfFunctions;
}
