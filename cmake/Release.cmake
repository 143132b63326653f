# What the program is called and which release this is, written once: the code reads them from
# build_settings.h, and the packages, the metainfo, the changelog, the manual page and the Windows
# resources are made from them.
set(release_version 1.0.0)
set(release_date 2026-12-18)
set(display_name "연금복권 추첨기")
set(app_id org.morvane.PensionLottery)
