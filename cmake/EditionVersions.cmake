# SPDX-License-Identifier: GPL-3.0-or-later
# The version data of both executables, written here and nowhere else. The
# build turns it into a header that the edition profiles include
# (edition/EditionVersions.h) and into each executable's Windows version
# resource, so the program and its resource cannot disagree.
#
#   <EDITION>_PRODUCT_NAME     product name, also the Qt application name
#   <EDITION>_DISPLAY_VERSION  file and product version as text
#   <EDITION>_NUMBERS          file and product version as four numbers
#   <EDITION>_INTERNAL_NAME    internal name
#   <EDITION>_FILE_NAME        the executable, without ".exe"
#   <EDITION>_COMMENT          comment; empty when none
#   <EDITION>_DESCRIPTION      file description, which Windows shows for the
#                              running program (Task Manager, "Open with",
#                              the SmartScreen prompt)
#   PAINTLOUPE_LEGAL_COPYRIGHT both executables' legal copyright: the licence
#
# The description and the legal copyright go into the Windows resources
# only, beside the designed fields, which stay as they were.
set(PAINTLOUPE_EDITIONS current earlier)

set(current_PRODUCT_NAME "PtL31")
set(current_DISPLAY_VERSION "3.01")
set(current_NUMBERS 3 1 0 0)
set(current_INTERNAL_NAME "PtL31")
set(current_FILE_NAME "PtL31")
set(current_COMMENT "")
set(current_DESCRIPTION "Paintloupe 3.1")

set(earlier_PRODUCT_NAME "Ploupe1")
set(earlier_DISPLAY_VERSION "1.00")
set(earlier_NUMBERS 1 0 0 0)
set(earlier_INTERNAL_NAME "PaintloupeC")
set(earlier_FILE_NAME "PaintloupeC")
set(earlier_COMMENT "Beta Version")
set(earlier_DESCRIPTION "Paintloupe 1.00 beta")

set(PAINTLOUPE_LEGAL_COPYRIGHT
    "Free software under the GNU General Public License version 3 or later (GPL-3.0-or-later)")
