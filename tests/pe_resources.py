"""Reads the resources of a Windows executable as Windows would, through pefile (Debian's
python3-pefile): the version information (the fixed file and product versions and the strings of
each language) and the application manifest. A reader of its own, not the resource compiler's,
so that the tests do not check the resource compiler with itself.

    python3 pe_resources.py FILE    prints what it reads
"""
import sys

import pefile

RT_MANIFEST = pefile.RESOURCE_TYPE["RT_MANIFEST"]


class Resources:
    def __init__(self, path):
        self.pe = pefile.PE(path, fast_load=True)
        self.pe.parse_data_directories(
            directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])

    def manifest(self):
        directory = getattr(self.pe, "DIRECTORY_ENTRY_RESOURCE", None)
        for kind in directory.entries if directory else []:
            if kind.id != RT_MANIFEST:
                continue
            for name in kind.directory.entries:
                for language in name.directory.entries:
                    data = language.data.struct
                    return self.pe.get_data(data.OffsetToData, data.Size).decode("utf-8")
        return None

    def version(self):
        """(file version, product version, {language block: {name: text}}), or None."""
        fixed = getattr(self.pe, "VS_FIXEDFILEINFO", None)
        if not fixed:
            return None
        fixed = fixed[0]
        if fixed.Signature != 0xFEEF04BD:
            raise ValueError("the fixed version information has a wrong signature")

        def dotted(ms, ls):
            return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"

        strings = {}
        for group in getattr(self.pe, "FileInfo", []):
            for info in group:
                if info.Key != b"StringFileInfo":
                    continue
                for table in info.StringTable:
                    strings[table.LangID.decode("ascii")] = {
                        key.decode("utf-8"): value.decode("utf-8")
                        for key, value in table.entries.items()}
        return (dotted(fixed.FileVersionMS, fixed.FileVersionLS),
                dotted(fixed.ProductVersionMS, fixed.ProductVersionLS), strings)


if __name__ == "__main__":
    resources = Resources(sys.argv[1])
    print(resources.version())
    print(resources.manifest())
