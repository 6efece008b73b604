@echo off
rem Deletes the Vexorin plug-in's day folders of log files (YYYY_MM_DD, in
rem the host's Logs folder) that were last written to more than DAYS days ago.
rem   clean-logs.cmd LOGS_FOLDER DAYS
rem   clean-logs.cmd "C:\Workstation\Logs" 30
rem Files in the Logs folder itself and today's folder are left alone.
if "%~1"=="" goto usage
if "%~2"=="" goto usage
forfiles /P "%~1" /M ????_??_?? /D -%~2 /C "cmd /c if @isdir==TRUE rmdir /S /Q @path" 2>nul
exit /b 0
:usage
echo usage: clean-logs.cmd LOGS_FOLDER DAYS
exit /b 2
