program Main;
uses Alpha in 'lib/alpha.pas';
begin
end.
