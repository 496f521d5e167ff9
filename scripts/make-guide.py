#!/usr/bin/env python3
"""Turns README.md into the user's guide that ships with the program: one HTML page with the
pictures it shows copied beside it, so that the page works from wherever it is installed.

    make-guide.py README.md OUTPUT_FOLDER [--depfile FILE]

The page is OUTPUT_FOLDER/guide.html; each picture keeps its path relative to the README. With
--depfile, a Makefile-style dependency list (the README, its pictures and this script) is written
so that the build makes the page again when a picture changes.
"""

import argparse
import html
import os
import re
import shutil
import sys

try:
    import markdown
except ImportError:
    sys.exit("make-guide: the Python markdown module is missing (Debian: python3-markdown)")

PAGE = """<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{title}</title>
<style>
body {{ font-family: sans-serif; line-height: 1.5; max-width: 60em; margin: 2em auto;
        padding: 0 1em; color: #1d2127; background: #fdfdfd; }}
h1, h2, h3 {{ color: #14171c; border-bottom: 1px solid #d8dde3; padding-bottom: .2em; }}
a {{ color: #1d6fa8; }}
code {{ background: #eef1f4; padding: .1em .3em; border-radius: 3px; }}
pre {{ background: #1d2127; color: #e6e9ed; padding: .8em 1em; overflow-x: auto;
       border-radius: 4px; }}
pre code {{ background: none; padding: 0; color: inherit; }}
table {{ border-collapse: collapse; }}
th, td {{ border: 1px solid #d8dde3; padding: .3em .6em; text-align: left; vertical-align: top; }}
img {{ max-width: 100%; height: auto; }}
</style>
</head>
<body>
{body}
</body>
</html>
"""

# Pictures in Markdown (![text](path "title")) and in inline HTML (<img src="path">).
MARKDOWN_IMAGE = re.compile(r"!\[[^\]]*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
HTML_IMAGE = re.compile(r"<img\b[^>]*\bsrc\s*=\s*[\"']([^\"']+)[\"']", re.IGNORECASE)


def local_pictures(text):
    """The README's pictures that are files of the repository (not web addresses)."""
    found = []
    for pattern in (MARKDOWN_IMAGE, HTML_IMAGE):
        for match in pattern.finditer(text):
            path = match.group(1)
            if re.match(r"^[a-z][a-z0-9+.-]*:", path, re.IGNORECASE) or path.startswith("/"):
                continue
            path = path.split("#", 1)[0].split("?", 1)[0]
            if path and path not in found:
                found.append(path)
    return found


def depfile_path(path):
    return path.replace("\\", "/").replace(" ", "\\ ")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("readme")
    parser.add_argument("output")
    parser.add_argument("--depfile")
    args = parser.parse_args()

    with open(args.readme, encoding="utf-8") as source:
        text = source.read()
    readme_folder = os.path.dirname(os.path.abspath(args.readme))
    os.makedirs(args.output, exist_ok=True)

    pictures = []
    for picture in local_pictures(text):
        source = os.path.normpath(os.path.join(readme_folder, picture))
        # A picture outside the repository's folder would land outside the guide's.
        if os.path.commonpath([source, readme_folder]) != readme_folder:
            sys.exit(f"make-guide: {picture}: the picture lies outside the README's folder")
        if not os.path.isfile(source):
            print(f"make-guide: warning: {picture}: no such picture; the page shows it missing",
                  file=sys.stderr)
            # Listed all the same, so that the page is made again once the picture is there.
            pictures.append(source)
            continue
        target = os.path.join(args.output, os.path.relpath(source, readme_folder))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(source, target)
        pictures.append(source)

    body = markdown.markdown(text, extensions=["extra", "toc", "sane_lists"],
                             output_format="html")
    # A "|" inside a table cell is written "\|" so that it does not end the cell; the page
    # shows the bar alone, as the repository's own renderer does.
    body = re.sub(r"<td>.*?</td>", lambda cell: cell.group(0).replace("\\|", "|"), body,
                  flags=re.DOTALL)
    heading = re.search(r"^#\s+(.+)$", text, re.MULTILINE)
    title = heading.group(1).strip() if heading else "Tarvex"
    page = PAGE.format(title=html.escape(title + ": user's guide"), body=body)

    # Written whole and then renamed, so an interrupted build never leaves half a page.
    final = os.path.join(args.output, "guide.html")
    partial = final + ".part"
    with open(partial, "w", encoding="utf-8") as out:
        out.write(page)
    os.replace(partial, final)

    if args.depfile:
        inputs = [os.path.abspath(args.readme), os.path.abspath(__file__)] + pictures
        with open(args.depfile, "w", encoding="utf-8") as deps:
            deps.write(depfile_path(os.path.abspath(final)) + ": " +
                       " ".join(depfile_path(p) for p in inputs) + "\n")


if __name__ == "__main__":
    main()
