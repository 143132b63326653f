"""Reads the resources of a Windows executable (PE32+ or PE32) as Windows would: the version
information (the fixed file and product versions and the strings of each language) and the
application manifest. Written for the tests, from the PE and VERSIONINFO formats as Microsoft
documents them, so that they do not check the resource compiler with itself.

    python3 pe_resources.py FILE    prints what it reads
"""
import struct
import sys

RT_VERSION = 16
RT_MANIFEST = 24


class Resources:
    def __init__(self, path):
        with open(path, "rb") as file:
            self.data = file.read()
        data = self.data
        if data[:2] != b"MZ":
            raise ValueError(f"{path} is not a Windows program")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError(f"{path} has no PE header")
        sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
        optional = pe + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        directories = optional + (112 if magic == 0x20B else 96)
        self.rsrc_rva, _ = struct.unpack_from("<II", data, directories + 2 * 8)
        self.sections = []
        table = optional + optional_size
        for number in range(sections):
            size, rva, raw_size, raw = struct.unpack_from("<IIII", data, table + 40 * number + 8)
            self.sections.append((rva, max(size, raw_size), raw))
        # {type: {name: {language: bytes}}}
        self.tree = self._directory(0, 3) if self.rsrc_rva else {}

    def _offset(self, rva):
        for start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError(f"address {rva:#x} lies in no section")

    def _directory(self, offset, depth):
        base = self._offset(self.rsrc_rva)
        named, numbered = struct.unpack_from("<12xHH", self.data, base + offset)
        found = {}
        for index in range(named + numbered):
            name, target = struct.unpack_from("<II", self.data, base + offset + 16 + 8 * index)
            if name & 0x80000000:
                length = struct.unpack_from("<H", self.data, base + (name & 0x7FFFFFFF))[0]
                start = base + (name & 0x7FFFFFFF) + 2
                name = self.data[start:start + 2 * length].decode("utf-16-le")
            if target & 0x80000000:
                found[name] = self._directory(target & 0x7FFFFFFF, depth - 1)
            else:
                rva, size = struct.unpack_from("<II", self.data, base + target)
                start = self._offset(rva)
                found[name] = self.data[start:start + size]
        return found

    def resources(self, kind):
        """Every resource of this type, as (name, language, bytes)."""
        return [(name, language, value) for name, languages in self.tree.get(kind, {}).items()
                for language, value in languages.items()]

    def manifest(self):
        found = self.resources(RT_MANIFEST)
        return found[0][2].decode("utf-8") if found else None

    def version(self):
        """(file version, product version, {language block: {name: text}}), or None."""
        found = self.resources(RT_VERSION)
        if not found:
            return None
        key, value, children = _version_node(found[0][2], 0)[:3]
        if key != "VS_VERSION_INFO":
            raise ValueError(f"the version resource starts with {key!r}")
        signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", value)
        if signature != 0xFEEF04BD:
            raise ValueError("the fixed version information has a wrong signature")

        def dotted(ms, ls):
            return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"

        strings = {}
        for child_key, _, blocks in children:
            if child_key == "StringFileInfo":
                for block, _, entries in blocks:
                    strings[block] = {name: text for name, text, _ in entries}
        return dotted(file_ms, file_ls), dotted(product_ms, product_ls), strings


def _aligned(offset):
    return (offset + 3) & ~3


def _version_node(data, offset):
    """One node of a version resource: (key, value, children, offset after it). A text value
    (type 1) is given as a string, without its terminating zero."""
    length, value_length, kind = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    position = offset + 6
    key_end = position
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[position:key_end].decode("utf-16-le")
    position = _aligned(key_end + 2)
    if kind == 1:
        raw = data[position:position + 2 * value_length]
        value = raw.decode("utf-16-le").split("\0", 1)[0]
        position += 2 * value_length
    else:
        value = data[position:position + value_length]
        position += value_length
    children = []
    position = _aligned(position)
    while position < end:
        child_key, child_value, grandchildren, position = _version_node(data, position)
        children.append((child_key, child_value, grandchildren))
        position = _aligned(position)
    return key, value, children, _aligned(end)


if __name__ == "__main__":
    resources = Resources(sys.argv[1])
    print(resources.version())
    print(resources.manifest())
