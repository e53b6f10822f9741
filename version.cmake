# The one place for the version and its release date. The program's --version, the manual pages,
# the AppStream release, the Debian changelog, the Windows version resource and the installer
# all take them from here; a release changes these two lines and adds its notes.
set(QUENDREL_VERSION 1.0.0)
set(QUENDREL_RELEASE_DATE 2026-12-22)
