# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Velnor's installer for Windows, made by script/package --windows: for the
# user who runs it, without administrator rights, into that user's own
# programs folder, with Start-menu entries and an entry under Installed apps.
# The uninstaller removes what the installer put there, file by file, and
# nothing else: never the questions in the user's Documents\Velnor.
#   makensis -NOCD -DVERSION=X.Y.Z -DOUTFILE=SETUP.exe -DICON=velnor.ico
#            -DFILES=DIR -DSIZE_KB=N velnor.nsi
# run in the folder of the files to install; DIR holds install.nsh and
# uninstall.nsh, which name them.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include LogicLib.nsh
!include MUI2.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velnor"
!define MENU "$SMPROGRAMS\Velnor"

Name "Velnor"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Velnor"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Velnor ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Velnor"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "Velnor ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "CompanyName" "The Velnor developers"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) 2026 The Velnor developers. GPL-3.0-or-later."

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\velnor.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Velnor"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section
    SetShellVarContext current
    # An earlier Velnor in this folder goes first, through its own
    # uninstaller, so that no file it had and this one has not stays behind.
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == $INSTDIR
    ${AndIf} ${FileExists} "$INSTDIR\uninstall.exe"
        ExecWait '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
        Delete "$INSTDIR\uninstall.exe"
    ${EndIf}

    !include "${FILES}/install.nsh"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    # "Check the Question File" starts the check window itself, not
    # velnor-check --window, which would open a console on its way.
    CreateDirectory "${MENU}"
    CreateShortcut "${MENU}\Velnor.lnk" "$INSTDIR\velnor.exe" "" "$INSTDIR\velnor.exe" 0 \
        SW_SHOWNORMAL "" "Answer multiple-choice questions and keep score"
    CreateShortcut "${MENU}\Check the Question File.lnk" "$INSTDIR\velnor-check-window.exe" "" \
        "$INSTDIR\velnor.exe" 0 SW_SHOWNORMAL "" "See what Velnor makes of your question file"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Velnor"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Velnor developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\velnor.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section Uninstall
    SetShellVarContext current
    Delete "${MENU}\Velnor.lnk"
    Delete "${MENU}\Check the Question File.lnk"
    RMDir "${MENU}"
    !include "${FILES}/uninstall.nsh"
    Delete "$INSTDIR\uninstall.exe"
    # Only when empty: a folder the user chose may hold files of their own.
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
