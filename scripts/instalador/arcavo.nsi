; The Windows installer of Arcavo, built by scripts/build-windows --installer
; with Debian's makensis. It installs for the user who runs it, without
; administrator rights, into %LOCALAPPDATA%\Programs\Arcavo, adds a
; Start-menu entry that starts Arcavo in %APPDATA%\Arcavo (so the vault is
; %APPDATA%\Arcavo\datos\principal.arcbd) and registers an uninstaller that
; takes the program away and leaves the data folder alone.
;
; The build script defines:
;   VERSION          the one version, from the root CMakeLists.txt (0.0.1)
;   VERSION_WINDOWS  the same with the build of the Windows resources (0.0.1.1)
;   ICONO            the program icon (arcavo.ico)
;   ARCHIVOS         an include file that lists the bundle's files (macros
;                    ArcavoInstalarArchivos and ArcavoQuitarArchivos)
;   SALIDA           the installer to write

Unicode true
; The program is 64-bit only, and Wine's 64-bit prefix runs the installer too.
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "${ARCHIVOS}"

!define CLAVE_DESINSTALAR "Software\Microsoft\Windows\CurrentVersion\Uninstall\Arcavo"
!define DESINSTALADOR "desinstalar.exe"

Name "Arcavo"
OutFile "${SALIDA}"
RequestExecutionLevel user
BrandingText "Arcavo ${VERSION}"
InstallDir "$LOCALAPPDATA\Programs\Arcavo"
; Where an earlier install went, if the user chose another folder then.
InstallDirRegKey HKCU "${CLAVE_DESINSTALAR}" "InstallLocation"

VIProductVersion "${VERSION_WINDOWS}"
VIFileVersion "${VERSION_WINDOWS}"
VIAddVersionKey /LANG=0 "ProductName" "Arcavo"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "Instalador de Arcavo ${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "2026 the Arcavo developers"

!define MUI_ICON "${ICONO}"
!define MUI_UNICON "${ICONO}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Abrir Arcavo"
!define MUI_FINISHPAGE_RUN_FUNCTION AbrirArcavo

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Spanish"

; Arcavo keeps its data folder "datos" below the folder it starts in. The
; menu entry starts it in the user's application data, which only the user
; can read, whatever folder the shell would start programs in.
!macro ArcavoCarpetaDeDatos
  SetShellVarContext current
  CreateDirectory "$APPDATA\Arcavo"
  SetOutPath "$APPDATA\Arcavo"
!macroend

Function AbrirArcavo
  !insertmacro ArcavoCarpetaDeDatos
  Exec '"$INSTDIR\arcavo.exe"'
FunctionEnd

Section "Arcavo"
  SetShellVarContext current
  !insertmacro ArcavoInstalarArchivos
  WriteUninstaller "$INSTDIR\${DESINSTALADOR}"

  ; The shortcut's working folder is the output path when it is made.
  !insertmacro ArcavoCarpetaDeDatos
  CreateShortCut "$SMPROGRAMS\Arcavo.lnk" "$INSTDIR\arcavo.exe" "" "$INSTDIR\arcavo.exe" 0 \
    SW_SHOWNORMAL "" "Gestor de contraseñas"

  WriteRegStr HKCU "${CLAVE_DESINSTALAR}" "DisplayName" "Arcavo"
  WriteRegStr HKCU "${CLAVE_DESINSTALAR}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${CLAVE_DESINSTALAR}" "DisplayIcon" "$INSTDIR\arcavo.exe,0"
  WriteRegStr HKCU "${CLAVE_DESINSTALAR}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${CLAVE_DESINSTALAR}" "UninstallString" '"$INSTDIR\${DESINSTALADOR}"'
  WriteRegStr HKCU "${CLAVE_DESINSTALAR}" "QuietUninstallString" '"$INSTDIR\${DESINSTALADOR}" /S'
  WriteRegDWORD HKCU "${CLAVE_DESINSTALAR}" "NoModify" 1
  WriteRegDWORD HKCU "${CLAVE_DESINSTALAR}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${CLAVE_DESINSTALAR}" "EstimatedSize" "$0"
SectionEnd

; Only the files the installer put there: the vault is never below the
; program's folder when Arcavo starts from the menu, and a "datos" folder made
; by starting arcavo.exe from its own folder keeps that folder in place.
Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Arcavo.lnk"
  !insertmacro ArcavoQuitarArchivos
  Delete "$INSTDIR\${DESINSTALADOR}"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${CLAVE_DESINSTALAR}"
SectionEnd
