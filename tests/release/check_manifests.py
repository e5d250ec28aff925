#!/usr/bin/env python3
"""Checks the package managers' manifests that scripts/dist.sh writes beside a release.

    check_manifests.py DIST VERSION BASE_URL UNINSTALL_KEY

DIST holds the release (the zip, the installer and the manifests), VERSION is the project's version,
BASE_URL the address the files must be named under and UNINSTALL_KEY the name of the uninstall entry's key.
Prints one "PASS ..." or "FAIL ..." line per check: every field the winget 1.6.0 multi-file manifest and a
Scoop manifest must have, the values that tie them to this release (version, hashes, addresses, scopes,
the entry's key), and the files they name in the zip.
"""
import hashlib
import json
import os
import re
import sys
import zipfile

import yaml

dist, version, base_url, uninstall_key = sys.argv[1:5]
package = "Ambervane.Inkwarden"
setup = f"inkwarden-{version}-setup.exe"
archive = f"inkwarden-{version}-win32.zip"
folder = os.path.join(dist, "winget", "manifests", "a", "Ambervane", "Inkwarden", version)


def report(ok, description, why=""):
    print(("PASS " if ok else "FAIL ") + description + ("" if ok or not why else f": {why}"))


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def load(name):
    try:
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            return yaml.safe_load(f) or {}
    except (OSError, yaml.YAMLError) as error:
        report(False, f"winget: {name} is readable YAML", str(error))
        return {}


def missing(manifest, fields):
    return [field for field in fields if manifest.get(field) in (None, "", [])]


version_manifest = load(f"{package}.yaml")
locale = load(f"{package}.locale.en-US.yaml")
installer = load(f"{package}.installer.yaml")

# The fields each kind of manifest requires, and the kind and schema version it declares.
required = [
    ("version", version_manifest, ["PackageIdentifier", "PackageVersion", "DefaultLocale"]),
    ("defaultLocale", locale, ["PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher", "PackageName",
                               "License", "ShortDescription"]),
    ("installer", installer, ["PackageIdentifier", "PackageVersion", "Installers"]),
]
for kind, manifest, fields in required:
    absent = missing(manifest, fields + ["ManifestType", "ManifestVersion"])
    declared = (manifest.get("ManifestType"), manifest.get("ManifestVersion"))
    report(not absent and declared == (kind, "1.6.0"), f"winget {kind} manifest: every required field, type {kind}, "
           f"version 1.6.0", f"missing {absent}, declares {declared}")
    report(manifest.get("PackageIdentifier") == package and manifest.get("PackageVersion") == version,
           f"winget {kind} manifest: {package} {version}",
           f"{manifest.get('PackageIdentifier')} {manifest.get('PackageVersion')}")

report(locale.get("PackageLocale") == version_manifest.get("DefaultLocale") and locale.get("License") == "MIT",
       "winget: the default locale is the one the version manifest names, licence MIT",
       f"{locale.get('PackageLocale')} / {version_manifest.get('DefaultLocale')}, {locale.get('License')}")

installers = installer.get("Installers") or []
setup_sha = sha256(os.path.join(dist, setup)).upper()
every = []
for entry in installers:
    kind = entry.get("InstallerType", installer.get("InstallerType"))
    every.append(entry.get("Architecture") == "x86" and kind == "nullsoft" and
                 entry.get("InstallerUrl") == f"{base_url}/{setup}" and entry.get("InstallerSha256") == setup_sha and
                 re.fullmatch(r"[0-9A-F]{64}", entry.get("InstallerSha256") or "") is not None)
report(installers and all(every), "winget installers: x86, nullsoft, the installer's address and its SHA-256 in "
       "upper-case hex", f"{installers} (installer {setup_sha})")
scopes = {entry.get("Scope"): entry for entry in installers}
switches = {scope: (entry.get("InstallerSwitches") or {}).get("Custom") for scope, entry in scopes.items()}
report(len(installers) == 2 and switches == {"user": "/CURRENTUSER", "machine": "/ALLUSERS"} and
       scopes["machine"].get("ElevationRequirement") == "elevationRequired",
       "winget installers: scope user with /CURRENTUSER, scope machine with /ALLUSERS, elevated", f"{switches}")
report(installer.get("ProductCode") == uninstall_key and installer.get("UpgradeBehavior") == "install",
       "winget installer manifest: ProductCode is the uninstall entry's key, upgrades install over it",
       f"{installer.get('ProductCode')} / {uninstall_key}, {installer.get('UpgradeBehavior')}")

try:
    with open(os.path.join(dist, "scoop", "inkwarden.json"), encoding="utf-8") as f:
        scoop = json.load(f)
except (OSError, ValueError) as error:
    scoop = {}
    report(False, "scoop: inkwarden.json is readable JSON", str(error))
absent = missing(scoop, ["version", "description", "homepage", "license", "url", "hash", "bin"])
report(not absent and scoop.get("version") == version and scoop.get("license") == "MIT" and
       re.fullmatch(r"https?://\S+", scoop.get("homepage") or "") is not None,
       f"scoop: every field a manifest needs, version {version}, licence MIT, a homepage", f"missing {absent}, {scoop}")
report(scoop.get("url") == f"{base_url}/{archive}" and scoop.get("hash") == sha256(os.path.join(dist, archive)),
       "scoop: the zip's address and its SHA-256", f"{scoop.get('url')} {scoop.get('hash')}")
with zipfile.ZipFile(os.path.join(dist, archive)) as z:
    listed = set(z.namelist())
shortcuts = scoop.get("shortcuts") or []
report(scoop.get("bin") in listed and shortcuts == [["inkwarden.exe", "Inkwarden"]] and "persist" not in scoop,
       "scoop: the program and its shortcut are the zip's inkwarden.exe, nothing persists (the settings are in the "
       "registry)", f"bin {scoop.get('bin')}, shortcuts {shortcuts}, persist {scoop.get('persist')}")
