{ An include fragment: no unit, program or library header. }
procedure Helper;
begin
end;
