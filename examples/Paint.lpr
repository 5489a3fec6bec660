{ The example program. Its uses clause follows the header; the units named
  under a compiler condition count as well, since conditions are not
  evaluated. }
program Paint;

uses
  {$IFDEF UNIX} CThreads, {$ENDIF}
  Main, Document;

begin
  Run;
end.
