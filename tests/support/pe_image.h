// Reading the headers of a built PE file from disk: the tests check what the libraries export
// and import and that the string library holds nothing but resources.
#pragma once
#include <windows.h>
#include <stdio.h>
#include <string.h>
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

    // The bytes at a relative virtual address, with at least `size` of them in the file; null
    // when no section holds them.
    const unsigned char* At(DWORD rva, DWORD size = 1) const
    {
        for (const IMAGE_SECTION_HEADER& s : Sections()) {
            DWORD length = s.SizeOfRawData < s.Misc.VirtualSize || !s.Misc.VirtualSize ? s.SizeOfRawData
                                                                                        : s.Misc.VirtualSize;
            if (rva >= s.VirtualAddress && rva - s.VirtualAddress < length &&
                size <= length - (rva - s.VirtualAddress)) {
                size_t offset = (size_t)s.PointerToRawData + (rva - s.VirtualAddress);
                return offset + size <= bytes.size() ? bytes.data() + offset : nullptr;
            }
        }
        return nullptr;
    }

    // A text at a relative virtual address, cut at the end of its section; "" when none.
    std::string TextAt(DWORD rva) const
    {
        const char* p = (const char*)At(rva);
        if (!p)
            return "";
        size_t room = bytes.data() + bytes.size() - (const unsigned char*)p;
        return std::string(p, strnlen(p, room));
    }
};

// One entry of an import directory: the library and the function's name, or its ordinal when it
// is imported by number (Name empty).
struct PeImport {
    std::string Library;
    std::string Name;
    WORD Ordinal;
};

// Every import of the file, in directory order. `complete` is false when the directory runs
// outside the file.
inline std::vector<PeImport> ImportsOf(const PeFile& pe, bool* complete)
{
    std::vector<PeImport> imports;
    *complete = true;
    const IMAGE_DATA_DIRECTORY& dir = pe.Directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
    if (!dir.VirtualAddress)
        return imports;
    for (DWORD at = dir.VirtualAddress;; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        const IMAGE_IMPORT_DESCRIPTOR* d = (const IMAGE_IMPORT_DESCRIPTOR*)pe.At(at, sizeof *d);
        if (!d) {
            *complete = false;
            return imports;
        }
        if (!d->Name)
            return imports;
        std::string library = pe.TextAt(d->Name);
        DWORD thunks = d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk;
        for (;; thunks += sizeof(IMAGE_THUNK_DATA32)) {
            const IMAGE_THUNK_DATA32* t = (const IMAGE_THUNK_DATA32*)pe.At(thunks, sizeof *t);
            if (!t) {
                *complete = false;
                return imports;
            }
            if (!t->u1.AddressOfData)
                break;
            if (IMAGE_SNAP_BY_ORDINAL32(t->u1.Ordinal))
                imports.push_back({library, "", (WORD)IMAGE_ORDINAL32(t->u1.Ordinal)});
            else
                imports.push_back({library, pe.TextAt(t->u1.AddressOfData + 2), 0});
        }
    }
}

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
