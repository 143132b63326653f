"""Checks what the installed AppStream metainfo says against the build's settings: the developer
(the author, with the site's host as its id), the home page, the repository, the screenshots of
this release (the repository's pictures, each with a caption in English and in Korean and its
real size) and the releases, the newest of them this version on the date of the package's
changelog. Prints one line per fault.

    python3 metainfo.py METAINFO SOURCE_DIR VERSION DATE WEBSITE_URL REPOSITORY_URL AUTHOR_NAME
"""
import re
import struct
import sys
import xml.etree.ElementTree as ET

LANG = "{http://www.w3.org/XML/1998/namespace}lang"
# The README's pictures, the first the one software centres show first.
PICTURES = ["docs/window.png", "docs/window-drawing.png"]


def png_size(path):
    with open(path, "rb") as file:
        head = file.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def faults(metainfo, source, version, date, website, repository, author):
    try:
        root = ET.parse(metainfo).getroot()
    except ET.ParseError as error:
        yield f"not well-formed XML: {error}"
        return
    if root.find("developer_name") is not None:
        yield "the deprecated developer_name is still there"
    developers = root.findall("developer")
    if len(developers) != 1:
        yield f"{len(developers)} developer elements, not one"
    else:
        # The site's host in reverse-DNS form, where it is a name with a dot.
        host = re.sub(r"^https?://([^/?#]*@)?([^/?#:]*).*$", r"\2", website).lower()
        developer_id = developers[0].get("id")
        if re.fullmatch(r"[a-z0-9-]+(\.[a-z0-9-]+)+", host) and not re.fullmatch(r"[0-9.]+", host):
            if developer_id != ".".join(reversed(host.split("."))):
                yield f"the developer's id is {developer_id!r}, not the reverse of {host}"
        elif not developer_id:
            yield "the developer has no id"
        names = [name.text for name in developers[0].findall("name")]
        if names != [author]:
            yield f"the developer's names are {names}, not [{author!r}]"

    urls = {url.get("type"): url.text for url in root.findall("url")}
    if urls.get("homepage") != website:
        yield f"the home page is {urls.get('homepage')!r}, not {website!r}"
    repository = repository.rstrip("/")
    if urls.get("vcs-browser") != repository:
        yield f"the repository is {urls.get('vcs-browser')!r}, not {repository!r}"

    screenshots = root.findall("screenshots/screenshot")
    if len(screenshots) != len(PICTURES):
        yield f"{len(screenshots)} screenshots, not {len(PICTURES)}"
    for index, (screenshot, picture) in enumerate(zip(screenshots, PICTURES)):
        if (screenshot.get("type") == "default") != (index == 0):
            yield f"screenshot {index + 1}: type {screenshot.get('type')!r}"
        languages = sorted(caption.get(LANG, "") for caption in screenshot.findall("caption"))
        if languages != ["", "ko"]:
            yield f"screenshot {index + 1}: captions in {languages}, not in English and Korean"
        images = screenshot.findall("image")
        expected = f"{repository}/raw/v{version}/{picture}"
        addresses = [image.text for image in images]
        if addresses != [expected]:
            yield f"screenshot {index + 1}: images {addresses}, not {expected}"
            continue
        size = png_size(f"{source}/{picture}")
        given = (images[0].get("width"), images[0].get("height"))
        if size is None or given != tuple(str(n) for n in size):
            yield f"screenshot {index + 1}: the size {given}, the picture's is {size}"

    releases = root.findall("releases/release")
    if not releases:
        yield "no releases"
    elif (releases[0].get("version"), releases[0].get("date")) != (version, date):
        newest = (releases[0].get("version"), releases[0].get("date"))
        yield f"the newest release is {newest}, not {(version, date)}"
    for release in releases:
        if not release.get("date"):
            yield f"release {release.get('version')} has no date"


def main():
    found = list(faults(*sys.argv[1:8]))
    for fault in found:
        print(f"metainfo: {fault}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
